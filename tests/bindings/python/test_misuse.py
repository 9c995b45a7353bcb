"""What a caller meets under misuse: memory that runs out, the older
positional exact, arguments by keyword, a p outside the expansion."""
import os
import subprocess
import sys
import textwrap
import warnings

import numpy as np
import pytest

import gaunt_tables as gt

# Runs in a child whose address space is capped a little above what it
# uses already, so that the extended copies of the arguments cannot be
# allocated; prints the exception's type and message.
CHILD = textwrap.dedent("""
    import resource, sys
    import numpy as np
    import gaunt_tables as gt
    def used():
        with open("/proc/self/status") as status:
            for line in status:
                if line.startswith("VmSize:"):
                    return int(line.split()[1]) * 1024
    x = np.zeros({elements})
    cap = used() + {headroom}
    resource.setrlimit(resource.RLIMIT_AS, (cap, cap))
    try:
        {call}
    except BaseException as e:
        print(type(e).__name__ + ": " + str(e))
        sys.exit(0)
    print("no exception")
""")

CASES = [
    # An argument viewed far larger than it is: its extended copy.
    ("gt.translation(0, 1, 0, 1, np.broadcast_to(1.0, (10**6, 10**6)), 0.5, 0.1)", 1, 0,
     "kd: its extended copy could not be allocated: 1000000000000 elements of 16 bytes"),
    # An ordinary array beyond the memory left.
    ("gt.translation(0, 1, 0, 1, x + 1.0, 0.5, 0.1)", 20_000_000, 260 << 20,
     "kd: its extended copy could not be allocated: 20000000 elements of 16 bytes"),
    # Indices spread to a shape whose copy does not fit.
    ("gt.coefficient(np.broadcast_to(np.int64(0), (10**5, 10**5)), 5, 0, 5, 2)", 1, 0,
     "m: its copy as integers could not be allocated: 10000000000 elements of 8 bytes"),
    # A result whose array does not fit.
    ("gt.coefficient(np.zeros((10**5, 1), dtype=np.int32), 5, 0, 5, np.zeros((1, 10**5), dtype=np.int32))",
     1, 64 << 20, "could not be allocated: 10000000000 elements of "),
]


# A sanitizer's run time reserves terabytes of address space at start (and
# the address sanitizer aborts on an allocation beyond its own largest), so a
# cap on the address space tests nothing under one.
UNDER_SANITIZER = any(name in os.environ.get("LD_PRELOAD", "") for name in ("libasan", "libtsan"))


@pytest.mark.skipif(UNDER_SANITIZER, reason="a sanitizer's own reservations and limits")
@pytest.mark.parametrize("call, elements, headroom, message", CASES)
def test_a_failed_allocation_is_a_memory_error_naming_it(call, elements, headroom, message):
    script = CHILD.format(elements=elements, headroom=headroom + (64 << 20), call=call)
    run = subprocess.run([sys.executable, "-c", script], capture_output=True, text=True, timeout=120)
    assert run.returncode == 0, run.stderr  # no crash of the interpreter
    assert run.stdout.startswith("MemoryError: "), run.stdout + run.stderr
    assert message in run.stdout


def test_positional_exact_works_and_warns_naming_arithmetic():
    with pytest.warns(DeprecationWarning, match=r"coefficient\(\): exact given by position .* arithmetic="):
        by_position = gt.coefficient(1, 5, -2, 7, 8, False)
    assert by_position == gt.coefficient(1, 5, -2, 7, 8, arithmetic="recursion")
    with pytest.warns(DeprecationWarning, match=r"table\(\): .*keyword-only in 2.0"):
        assert np.array_equal(gt.table(3, 2, True), gt.table(3, 2, arithmetic="correctly-rounded"))
    with pytest.warns(DeprecationWarning, match=r"family\(\)"):
        gt.family(1, 5, -2, 7, True)
    with warnings.catch_warnings():
        warnings.simplefilter("error")  # the keywords give no warning
        gt.coefficient(1, 5, -2, 7, 8, exact=False)
        gt.coefficient(1, 5, -2, 7, 8, arithmetic="recursion")
    with pytest.raises(TypeError, match="exact= as well"):
        gt.coefficient(1, 5, -2, 7, 8, False, exact=False)
    with pytest.raises(TypeError, match="2 more positional arguments"):
        gt.coefficient(1, 5, -2, 7, 8, False, "recursion")


def test_tables_and_write_tables_take_their_arguments_by_keyword(tmp_path):
    gt.write_tables(directory=str(tmp_path), N=3)
    with gt.Tables(N=3, directory=str(tmp_path)) as by_keyword, gt.Tables(str(tmp_path), 3) as by_position:
        assert by_keyword[1, 3, -1, 2, 4] == by_position[1, 3, -1, 2, 4]
    other = tmp_path / "other"
    gt.write_tables(N=2, directory=str(other))
    assert sorted(p.name for p in other.iterdir())[0] == "Tessaly_2_1.dat"


def test_a_p_outside_the_expansion_is_refused_as_on_the_command_line():
    for p in (-2, 5):
        with pytest.raises(ValueError, match=rf"p = {p} is out of range: a\(m,n,mu,nu,p\) needs 0 <= p <= n\+nu = 2"):
            gt.coefficient(0, 1, 0, 1, p)
    with pytest.raises(ValueError, match=r"\(m, n, mu, nu, p\) = \(0, 1, 0, 1, 3\) at \[1\]: p = 3 is out of range"):
        gt.coefficient(0, 1, 0, 1, [2, 3])
    # Inside the expansion, a degree the selection rule excludes is 0.
    assert gt.coefficient(0, 1, 0, 1, 1) == 0
