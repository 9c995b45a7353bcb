"""The Python module gaunt_tables as a scattering code uses it.

Known coefficients of both arithmetics (an exact zero and the largest order
among them), families and tables with the indices of their records, a table
set written and read back through its position files, Ctrl-C during a long
computation, and the exception and message of each misuse.
"""
import math
import os
import shutil
import signal
import threading
import time

import numpy as np
import pytest

import gaunt_tables as gt


def padding_bytes(values):
    """The six bytes after the ten of each value, as numpy keeps them."""
    return np.frombuffer(values.tobytes(), np.uint8).reshape(-1, 16)[:, 10:]


def record_bytes(values):
    """The values as the records of a coefficient file: ten bytes each."""
    return np.frombuffer(values.tobytes(), np.uint8).reshape(-1, 16)[:, :10].tobytes()


# (m, n, mu, nu, p) and the exact coefficient as numerator / denominator.
KNOWN = [
    ((0, 1, 0, 1, 0), 1, 3),
    ((0, 1, 0, 1, 2), 2, 3),
    ((1, 1, -1, 1, 0), -1, 3),
    ((-1, 4, -3, 7, 5), 1, 17),
    ((-3, 7, 2, 5, 4), 86, 2431),
    ((-4, 6, -3, 5, 7), 105, 323),
    ((1, 5, -2, 7, 7), 0, 1),  # n + nu - p odd
    ((2, 3, 2, 3, 2), 0, 1),  # p below |m + mu|
]


@pytest.mark.parametrize("indices, numerator, denominator", KNOWN)
def test_known_coefficients(indices, numerator, denominator):
    exact = gt.coefficient(*indices)
    recursion = gt.coefficient(*indices, exact=False)
    assert isinstance(exact, np.longdouble) and isinstance(recursion, np.longdouble)
    # A quotient of two small integers is itself correctly rounded.
    assert exact == np.longdouble(numerator) / np.longdouble(denominator)
    if numerator == 0:
        assert not np.signbit(exact)  # exact zeros are +0
    assert abs(recursion - exact) <= 1e-12 * abs(exact)


def test_largest_order_is_far_beyond_a_double():
    # P_n^-n P_n^-n = C(2n, n) P_2n^-2n; C(2000, 1000) has 601 digits.
    a = gt.coefficient(-1000, 1000, -1000, 1000, 2000)
    assert a == np.longdouble(str(math.comb(2000, 1000)))
    assert np.isinf(np.float64(a))


@pytest.mark.parametrize("exact", [True, False])
def test_family_holds_every_degree_from_the_highest_down(exact):
    family = gt.family(-3, 7, 2, 5, exact=exact)
    assert family.dtype == np.longdouble and len(family) == 6  # q = 0 .. min(7, 5, 11 // 2)
    for q, value in enumerate(family):
        assert value == gt.coefficient(-3, 7, 2, 5, 12 - 2 * q, exact=exact)


def test_table_records_and_their_indices():
    values = gt.table(7, 4)
    exact = gt.table(7, 4, exact=True)
    indices = gt.table_indices(7, 4)
    assert values.dtype == np.longdouble and len(values) == len(exact) == len(indices)
    assert indices.dtype.names == ("m", "nu", "mu", "p")
    assert tuple(indices[0]) == (-4, 1, -1, 5) and tuple(indices[-1])[:3] == (4, 7, 7)
    for (m, nu, mu, p), a in zip(indices, exact):
        assert a == gt.coefficient(m, 4, mu, nu, p)
    # The recursion agrees to its accuracy, and gives tiny values (or zeros)
    # where the exact coefficient vanishes.
    nonzero = exact != 0
    assert np.max(np.abs(values[nonzero] / exact[nonzero] - 1)) < 1e-10
    assert np.max(np.abs(values[~nonzero])) < 1e-12
    # numpy keeps each value in 16 bytes; the six after the value are zero.
    assert not padding_bytes(values).any() and not padding_bytes(exact).any()


@pytest.fixture(scope="module")
def tables20(tmp_path_factory):
    """The table set of N = 20, written once for the tests below."""
    folder = tmp_path_factory.mktemp("tables20")
    gt.write_tables(20, folder)
    return folder


@pytest.mark.parametrize("n", [1, 7, 20])
def test_set_read_back_through_the_position_files(tables20, n):
    table = gt.table(20, n)
    with open(tables20 / f"Vorlane_20_{n}.dat", "rb") as file:
        assert file.read() == record_bytes(table)  # the recursion's file, bit for bit
    with gt.Tables(tables20, 20) as tables:
        assert tables.N == 20
        values = tables.values(n)
        assert values.tobytes() == table.tobytes()
        for k, (m, nu, mu, p) in enumerate(gt.table_indices(20, n)):
            assert tables[m, n, mu, nu, p] == values[k]
        assert tables[1, 5, -2, 7, 7] == 0  # odd n + nu - p, inside the set
        assert isinstance(tables[1, 5, -2, 7, 8], np.longdouble)


def test_correctly_rounded_set(tmp_path):
    gt.write_tables(3, tmp_path, exact=True)
    with gt.Tables(str(tmp_path), 3) as tables:
        for n in (1, 2, 3):
            assert tables.values(n).tobytes() == gt.table(3, n, exact=True).tobytes()


# Each function's default arithmetic, its two spellings (arithmetic= and the
# older exact=), and the other arithmetic, which gives other bits.
SPELLINGS = [
    ("coefficient", lambda **k: gt.coefficient(1, 5, -2, 7, 8, **k), "correctly-rounded"),
    ("family", lambda **k: gt.family(-3, 7, 2, 5, **k), "correctly-rounded"),
    ("table", lambda **k: gt.table(7, 4, **k), "recursion"),
]
OTHER = {"correctly-rounded": "recursion", "recursion": "correctly-rounded"}


@pytest.mark.parametrize("what, call, default", SPELLINGS, ids=[s[0] for s in SPELLINGS])
def test_both_spellings_of_the_arithmetic_and_the_default(what, call, default):
    def same(a, b):
        return np.asarray(a).tobytes() == np.asarray(b).tobytes()

    for name in (default, OTHER[default]):
        exact = name == "correctly-rounded"
        named = call(arithmetic=name)
        assert same(named, call(exact=exact)) and same(named, call(arithmetic=name, exact=exact))
    assert same(call(), call(arithmetic=default))
    assert not same(call(), call(arithmetic=OTHER[default]))


def test_write_tables_in_either_arithmetic(tmp_path):
    for name in ("correctly-rounded", "recursion"):
        gt.write_tables(2, tmp_path / name, arithmetic=name)
        with gt.Tables(tmp_path / name, 2) as tables:
            for n in (1, 2):
                assert tables.values(n).tobytes() == gt.table(2, n, arithmetic=name).tobytes()
    # exact, the older spelling, is still taken by keyword (by position it
    # warns: test_misuse.py).
    assert gt.coefficient(1, 5, -2, 7, 8, exact=False) == gt.coefficient(1, 5, -2, 7, 8, arithmetic="recursion")


ARITHMETIC_ERRORS = [
    ("an unknown name", ValueError, "arithmetic = 'exact' names no arithmetic: correctly-rounded or recursion",
     lambda: gt.coefficient(1, 5, -2, 7, 8, arithmetic="exact")),
    ("a name in capitals", ValueError, "arithmetic = 'Recursion' names no arithmetic",
     lambda: gt.table(3, 1, arithmetic="Recursion")),
    ("None", TypeError, "arithmetic = None: must be a string, correctly-rounded or recursion",
     lambda: gt.family(1, 5, -2, 7, arithmetic=None)),
    ("a bool", TypeError, "arithmetic = True: must be a string",
     lambda: gt.coefficient(1, 5, -2, 7, 8, arithmetic=True)),
    ("exact contradicting", ValueError, "exact = False contradicts arithmetic = 'correctly-rounded'",
     lambda: gt.coefficient(1, 5, -2, 7, 8, exact=False, arithmetic="correctly-rounded")),
    ("numpy's exact contradicting", ValueError, "exact = True contradicts arithmetic = 'recursion'",
     lambda: gt.table(3, 1, exact=np.bool_(True), arithmetic="recursion")),
    ("an exact that is no bool beside a name", TypeError, "exact = 1: must be True or False",
     lambda: gt.family(1, 5, -2, 7, exact=1, arithmetic="recursion")),
]


@pytest.mark.parametrize("what, kind, fragment, call", ARITHMETIC_ERRORS, ids=[e[0] for e in ARITHMETIC_ERRORS])
def test_arithmetic_errors(what, kind, fragment, call):
    expect_error(kind, fragment, call)


def test_a_refused_arithmetic_writes_nothing(tmp_path):
    expect_error(ValueError, "contradicts", lambda: gt.write_tables(2, tmp_path, exact=True, arithmetic="recursion"))
    expect_error(ValueError, "'fast'", lambda: gt.write_tables(2, tmp_path, arithmetic="fast"))
    assert os.listdir(tmp_path) == []


def expect_error(kind, fragment, call):
    with pytest.raises(kind) as error:
        call()
    assert fragment in str(error.value)


ERRORS = [
    ("m above n", ValueError, "order m = 2 exceeds the degree n = 1", lambda: gt.coefficient(2, 1, 0, 1, 0)),
    ("negative degree", ValueError, "degree nu = -1 is negative", lambda: gt.family(0, 1, 0, -1)),
    ("degree above 1000", ValueError, "above the largest supported degree 1000", lambda: gt.family(0, 1001, 0, 1)),
    ("recursion overflows", ArithmeticError, "a(0,900,0,900,0) by the recursion",
     lambda: gt.coefficient(0, 900, 0, 900, 0, exact=False)),
    ("recursion table beyond N = 20", ValueError, "the recursion makes tables up to N = 20", lambda: gt.table(21, 1)),
    ("table beyond N = 214", ValueError, "N = 215", lambda: gt.table(215, 1, exact=True)),
    ("n above N", ValueError, "the split value n must lie in 1..N", lambda: gt.table_indices(3, 4)),
    ("an index beyond a C int", ValueError, "m = 1099511627776 is out of range",
     lambda: gt.coefficient(2**40, 1, 0, 1, 0)),
    ("write into a missing folder", OSError, "does not exist", lambda: gt.write_tables(2, "/nonexistent/folder")),
]


@pytest.mark.parametrize("what, kind, fragment, call", ERRORS, ids=[e[0] for e in ERRORS])
def test_errors(what, kind, fragment, call):
    expect_error(kind, fragment, call)


def test_errors_of_a_table_set(tables20, tmp_path):
    expect_error(OSError, "does not exist", lambda: gt.Tables(tmp_path / "nowhere", 20))
    expect_error(OSError, "holds no file of the table set of N = 19", lambda: gt.Tables(tables20, 19))
    expect_error(ValueError, "table sets have 1 <= N <= 214", lambda: gt.Tables(tables20, 0))
    expect_error(OSError, "exist already; nothing was written", lambda: gt.write_tables(20, tables20))

    partial = tmp_path / "partial"
    shutil.copytree(tables20, partial)
    (partial / "Tessaly_20_7.dat").unlink()
    expect_error(OSError, "Tessaly_20_7.dat: no such file", lambda: gt.Tables(partial, 20))

    # A damaged file is refused, naming it, when it is read: at the first
    # look-up of its n, or by values().
    damaged = tmp_path / "damaged"
    shutil.copytree(tables20, damaged)
    with open(damaged / "Vorlane_20_3.dat", "r+b") as file:
        file.truncate(1000)
    with gt.Tables(damaged, 20) as tables:
        assert tables[0, 2, 0, 1, 3] != 0
        expect_error(OSError, "Vorlane_20_3.dat: has 1000 bytes, but Tessaly_20_3.dat names",
                     lambda: tables[0, 3, 0, 1, 4])
        expect_error(OSError, "Vorlane_20_3.dat: has 1000 bytes, the coefficient file of N = 20, n = 3 has",
                     lambda: tables.values(3))

    tables = gt.Tables(tables20, 20)
    expect_error(ValueError, "a(0,21,0,1,0) lies outside the table set of N = 20", lambda: tables[0, 21, 0, 1, 0])
    expect_error(ValueError, "nu must lie in 1..20", lambda: tables[0, 5, 0, 21, 0])
    expect_error(ValueError, "|m| must not exceed n = 5", lambda: tables[6, 5, 0, 1, 0])
    expect_error(ValueError, "p must lie in 0..6", lambda: tables[0, 5, 0, 1, 7])
    expect_error(ValueError, "n = 0 lies outside", lambda: tables.values(0))
    expect_error(ValueError, "five integers", lambda: tables[1, 2, 3])
    tables.close()
    expect_error(ValueError, "is closed", lambda: tables.values(1))


def interrupt_soon():
    """SIGINT to this process in a fifth of a second, as Ctrl-C sends it."""
    timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    return timer


def test_ctrl_c_stops_a_long_table():
    timer = interrupt_soon()
    try:
        with pytest.raises(KeyboardInterrupt):
            gt.table(80, 80, exact=True)  # some ten seconds of work
    finally:
        timer.cancel()


def interrupt_once_a_file_appears(folder):
    """SIGINT to this process as soon as the first file stands in `folder`,
    so that the run is stopped with some files finished and others under way."""
    done = threading.Event()

    def watch():
        deadline = time.monotonic() + 60
        while not done.is_set() and time.monotonic() < deadline:
            if os.listdir(folder):
                os.kill(os.getpid(), signal.SIGINT)
                return
            time.sleep(0.002)

    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    return done, watcher


def test_ctrl_c_while_writing_leaves_only_complete_files(tmp_path):
    done, watcher = interrupt_once_a_file_appears(tmp_path)
    try:
        with pytest.raises(KeyboardInterrupt):
            gt.write_tables(30, tmp_path, exact=True)
    finally:
        done.set()
        watcher.join()
    left = sorted(os.listdir(tmp_path))
    assert 1 <= len(left) < 60
    for name in left:
        kind, N, n = name[:-4].split("_")
        records = len(gt.table_indices(30, int(n)))
        size = records * 10 if kind == "Vorlane" else (2 * int(n) + 1) * (int(n) + 1) * 30 * 32 * 4
        assert os.path.getsize(tmp_path / name) == size, name
        if kind == "Vorlane":  # a file of the right size may still hold a partial run
            assert (tmp_path / name).read_bytes() == record_bytes(gt.table(30, int(n), exact=True)), name


# Indices and arithmetic choices a caller may get wrong: the exception says
# which argument and why, and nothing is computed from a guessed value.
WRONG_ARGUMENTS = [
    ("a float index", TypeError, "m = 1.5 is not an integer", lambda t: t[1.5, 5, -2, 7, 8]),
    ("a string index", TypeError, "p = '8' is not an integer", lambda t: t[1, 5, -2, 7, "8"]),
    ("an index beyond 64 bits", ValueError, "m = 18446744073709551616 is out of range",
     lambda t: t[2**64, 5, -2, 7, 8]),
    ("an index beyond a C int", ValueError, "nu = -2147483649 is out of range", lambda t: t[1, 5, -2, -2**31 - 1, 8]),
    ("exact=None", TypeError, "exact = None: must be True or False", lambda t: gt.coefficient(1, 5, -2, 7, 8, exact=None)),
    ("exact=0", TypeError, "exact = 0: must be True or False", lambda t: gt.coefficient(1, 5, -2, 7, 8, exact=0)),
    ("exact='no'", TypeError, "exact = 'no': must be True or False", lambda t: gt.family(1, 5, -2, 7, exact="no")),
    ("table exact=None", TypeError, "exact = None", lambda t: gt.table(3, 1, exact=None)),
    ("write exact=1", TypeError, "exact = 1", lambda t: gt.write_tables(3, "/nonexistent", exact=1)),
]


@pytest.mark.parametrize("what, kind, fragment, call", WRONG_ARGUMENTS, ids=[w[0] for w in WRONG_ARGUMENTS])
def test_wrongly_typed_arguments_are_named(tables20, what, kind, fragment, call):
    with gt.Tables(tables20, 20) as tables:
        expect_error(kind, fragment, lambda: call(tables))


def test_integers_of_every_kind_index_a_set(tables20):
    with gt.Tables(tables20, 20) as tables:
        value = tables[1, 5, -2, 7, 8]
        assert tables[np.int64(1), np.int32(5), np.int16(-2), 7, np.uint8(8)] == value
        assert gt.coefficient(1, 5, -2, 7, 8, exact=np.bool_(True)) == gt.coefficient(1, 5, -2, 7, 8)


def test_close_while_other_threads_read(tables20):
    """Readers in threads while the set is closed: each read gives the right
    values or is refused as closed; none ever reaches freed memory (which
    showed as a spurious MemoryError or a crash, and as a use after free
    under the address sanitizer)."""
    expected_values = {n: gt.table(20, n) for n in (3, 20)}
    expected_value = gt.coefficient(1, 5, -2, 7, 8, exact=False)
    for round in range(30):
        tables = gt.Tables(tables20, 20)
        faults = []
        started = threading.Barrier(4)

        def read(whole):
            started.wait()
            try:
                while True:
                    if whole:
                        for n in (3, 20):
                            if tables.values(n).tobytes() != expected_values[n].tobytes():
                                faults.append(f"values({n}) wrong")
                    elif tables[1, 5, -2, 7, 8] != expected_value:
                        faults.append("look-up wrong")
            except ValueError as error:
                if "is closed" not in str(error):
                    faults.append(repr(error))
            except Exception as error:  # MemoryError among them
                faults.append(repr(error))

        readers = [threading.Thread(target=read, args=(k % 2 == 0,)) for k in range(3)]
        for reader in readers:
            reader.start()
        started.wait()
        time.sleep(0.001 * (round % 5))
        if round % 2:
            tables.close()
        else:
            with tables:
                pass
        for reader in readers:
            reader.join()
        assert faults == [], f"round {round}"
