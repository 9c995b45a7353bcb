"""Coefficients and translation coefficients over arrays of their arguments.

Shapes broadcast as numpy's ufuncs broadcast them, every element bit for bit
the value of the single call at its place, scalars alone still a scalar,
and the exception of a bad argument or a bad element naming it.
"""
import itertools
import os
import signal
import threading
import time

import numpy as np
import pytest

import gaunt_tables as gt

L = np.longdouble


def bits(values):
    """The ten bytes that carry each extended value (real and imaginary parts in turn)."""
    flat = np.ascontiguousarray(values).reshape(-1)
    return np.frombuffer(flat.tobytes(), np.uint8).reshape(-1, 16)[:, :10].tobytes()


def single_calls(function, arguments, shape, **options):
    """The values of the single calls, element by element, in C order."""
    spread = [np.broadcast_to(np.asarray(a), shape) for a in arguments]
    return [function(*(a[place].item() if a.dtype.kind in "iu" else a[place] for a in spread), **options)
            for place in itertools.product(*map(range, shape))]


# Index arguments of a: scalars against arrays, (3, 1) against (4,), lists,
# numpy integers of every width, excluded coefficients (zeros) among them.
COEFFICIENT_SHAPES = [
    ("scalar with an array", (1, 5, -2, 7, np.array([12, 11, 10, 8, 2, 0])), (6,)),
    ("(3, 1) with (4,)", (np.array([[-1], [0], [2]]), 5, np.array([-3, 0, 1, 4]), 7, 8), (3, 4)),
    ("a list and unsigned degrees", ([0, 1, -1], np.uint16(4), 0, np.array([3, 4, 5], np.uint8), 5), (3,)),
    ("three dimensions", (np.arange(-2, 3, dtype=np.int8).reshape(5, 1, 1), 4, np.array([[0], [1]]), 3, [3, 5]),
     (5, 2, 2)),
]


@pytest.mark.parametrize("what, indices, shape", COEFFICIENT_SHAPES, ids=[c[0] for c in COEFFICIENT_SHAPES])
@pytest.mark.parametrize("arithmetic", ["correctly-rounded", "recursion"])
def test_coefficients_broadcast_to_the_single_values(what, indices, shape, arithmetic):
    values = gt.coefficient(*indices, arithmetic=arithmetic)
    assert isinstance(values, np.ndarray) and values.dtype == np.longdouble and values.shape == shape
    assert bits(values) == bits(np.array(single_calls(gt.coefficient, indices, shape, arithmetic=arithmetic)))


@pytest.mark.parametrize("function", [gt.coefficient_b, gt.coefficient_b_hat])
def test_second_coefficients_broadcast_too(function):
    indices = (np.array([[-1], [0], [1]]), 2, np.array([-1, 0, 1, 1]), 3, [[2, 3, 4, 1]])
    values = function(*indices)
    assert values.shape == (3, 4) and values.dtype == np.longdouble
    assert bits(values) == bits(np.array(single_calls(function, indices, (3, 4))))


def test_translations_broadcast_to_the_single_pairs():
    indices = (np.array([[-1], [0], [1]]), 2, np.array([-1, 0, 1, 2]), 2)
    reals = (L("1.75") + L(2) ** -60, np.array([[0.0], [L("0.875")], [np.pi]]), [0.5, -2, 0, 1])
    A, B = gt.translation(*indices, *reals, wave="regular", normalization="xu")
    assert A.shape == B.shape == (3, 4) and A.dtype == B.dtype == np.clongdouble
    pairs = single_calls(gt.translation, indices + reals, (3, 4), wave="regular", normalization="xu")
    assert bits(A) == bits(np.array([a for a, _ in pairs])) and bits(B) == bits(np.array([b for _, b in pairs]))


def test_scalars_and_zero_dimensional_arrays_give_scalars():
    single = gt.coefficient(1, 5, -2, 7, 8)
    zero_d = gt.coefficient(np.array(1), 5, np.array(-2), np.int64(7), np.array(8, np.uint32))
    assert type(single) is np.longdouble and type(zero_d) is np.longdouble and bits(zero_d) == bits(single)
    A, B = gt.translation(np.array(0), 1, 1, 2, np.array(1.75), L(0.875), np.array(0.5))
    assert type(A) is np.clongdouble and type(B) is np.clongdouble
    assert (A, B) == gt.translation(0, 1, 1, 2, 1.75, 0.875, 0.5)
    # A zero-dimensional array with a one-dimensional one: one dimension.
    assert gt.coefficient(np.array(1), 5, -2, 7, [8]).shape == (1,)


def test_empty_arrays_give_empty_results():
    none = np.array([], dtype=np.int64)
    assert gt.coefficient(1, 5, -2, 7, none).shape == (0,)
    assert gt.coefficient(np.zeros((3, 1), int), 5, 0, 7, none).shape == (3, 0)
    assert gt.coefficient_b(0, 1, 1, 2, none).dtype == np.longdouble
    A, B = gt.translation(0, 1, 1, 2, np.zeros((0, 2)), 1, 1)
    assert A.shape == B.shape == (0, 2) and A.dtype == np.clongdouble
    # Nothing is computed, so even indices no call would take pass.
    assert gt.coefficient(none, -1, 0, 0, 0).shape == (0,)


def expect_error(kind, fragments, call):
    with pytest.raises(kind) as error:
        call()
    for fragment in fragments:
        assert fragment in str(error.value)


WRONG = [
    ("a float array", TypeError, ["nu is an array of float64, not of integers"],
     lambda: gt.coefficient(1, 5, -2, np.array([7.0, 8.0]), 8)),
    ("an empty float array", TypeError, ["p is an array of float64"], lambda: gt.coefficient(1, 5, -2, 7, [])),
    ("a bool array", TypeError, ["m is an array of bool"], lambda: gt.coefficient_b([True, False], 1, 1, 2, 1)),
    ("a float scalar", TypeError, ["n = 5.0 is not an integer"], lambda: gt.coefficient(1, 5.0, -2, 7, 8)),
    ("a text", TypeError, ["p = '8' is not an integer"], lambda: gt.coefficient_b_hat(1, 5, -2, 7, "8")),
    ("a float index of a translation", TypeError, ["mu is an array of float32"],
     lambda: gt.translation(0, 1, np.ones(2, np.float32), 2, 1, 1, 1)),
    ("a text for a real", ValueError, ["theta must be real"], lambda: gt.translation(0, 1, 1, 2, 1, ["a"], 1)),
    ("an element beyond a C int", ValueError, ["m[1] = 1099511627776 is out of range"],
     lambda: gt.coefficient([1, 2**40], 5, -2, 7, 8)),
    ("an unsigned element beyond 63 bits", ValueError, ["p[0, 1] = 18446744073709551615 is out of range"],
     lambda: gt.coefficient(1, 5, -2, 7, np.array([[8, 2**64 - 1]], np.uint64))),
    ("shapes that do not broadcast", ValueError, ["do not broadcast", "mu (3,)", "p (4,)"],
     lambda: gt.coefficient(1, 5, [0, 1, 2], 7, [8, 9, 10, 11])),
]


@pytest.mark.parametrize("what, kind, fragments, call", WRONG, ids=[w[0] for w in WRONG])
def test_wrong_arguments_are_named(what, kind, fragments, call):
    expect_error(kind, fragments, call)


INVALID_ELEMENTS = [
    ("an order above its degree", ValueError,
     ["(m, n, mu, nu, p) = (6, 5, -2, 7, 8) at [1]: ", "order m = 6 exceeds the degree n = 5"],
     lambda: gt.coefficient([1, 6, 7], 5, -2, 7, 8)),
    ("a place in two dimensions", ValueError, ["(m, n, mu, nu, p) = (0, 5, 0, 1001, 8) at [1, 2]: ", "1001"],
     lambda: gt.coefficient(0, 5, 0, [[3, 4, 5], [6, 7, 1001]], 8)),
    ("the recursion overflowing", ArithmeticError, ["at [1]: ", "a(0,900,0,900,0) by the recursion"],
     lambda: gt.coefficient(0, [5, 900], 0, 900, 0, arithmetic="recursion")),
    ("b with mu beyond nu", ValueError, ["(m, n, mu, nu, p) = (0, 1, 2, 1, 0) at [0]: "],
     lambda: gt.coefficient_b(0, 1, [2, 1], 1, 0)),
    ("a translation at kd = 0", ValueError, ["(m, n, mu, nu) = (0, 1, 1, 2) at [2]: ", "kd = 0"],
     lambda: gt.translation(0, 1, 1, 2, [1, 2, 0], 1, 1)),
]


@pytest.mark.parametrize("what, kind, fragments, call", INVALID_ELEMENTS, ids=[e[0] for e in INVALID_ELEMENTS])
def test_an_invalid_element_is_named_by_its_indices_and_place(what, kind, fragments, call):
    expect_error(kind, fragments, call)


def test_other_threads_run_and_ctrl_c_stops_a_long_array():
    # Degree 800: about a millisecond a value; 4000 of them last seconds.
    degrees = np.full(4000, 800)
    ticks = 0
    worker = threading.Thread(target=gt.coefficient, args=(0, degrees[:800], 0, 800, 800))
    started = time.monotonic()
    worker.start()
    while worker.is_alive() and time.monotonic() - started < 0.5:
        ticks += 1
        time.sleep(0.0005)
    worker.join()
    assert ticks > 100  # this thread ran while the values were computed

    timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    started = time.monotonic()
    try:
        with pytest.raises(KeyboardInterrupt):
            gt.coefficient(0, degrees, 0, 800, 800)
    finally:
        timer.cancel()
    assert time.monotonic() - started < 2
