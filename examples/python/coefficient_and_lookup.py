#!/usr/bin/python3
"""One Gaunt coefficient, then the same coefficient looked up in a table set
of N = 5 in the folder given as argument (written first when it is not there).

    python3 coefficient_and_lookup.py tables-5
"""
import os
import sys

import gaunt_tables as gt
import numpy as np


def shown(value):
    """All the digits of an extended value (str() of a float would round it to double)."""
    return np.format_float_scientific(value, precision=19, unique=False)


folder = sys.argv[1]
a = gt.coefficient(1, 5, -2, 4, 5)  # correctly rounded, a numpy.longdouble
print(f"a(1,5,-2,4,5) = {shown(a)}")

if not os.path.exists(os.path.join(folder, "Vorlane_5_5.dat")):
    gt.write_tables(5, folder, arithmetic="correctly-rounded")  # correctly rounded files
with gt.Tables(folder, 5) as tables:
    print(f"from the table = {shown(tables[1, 5, -2, 4, 5])}")
