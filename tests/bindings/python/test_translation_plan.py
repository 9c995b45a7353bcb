"""TranslationPlan in Python: matrices of two orders held to the single
pairs, the orthonormal form to its definition, double output to the extended
one and its refusals, apply to the matrices over broadcast displacements and
vectors, and the refusals, MemoryError and Ctrl-C of a request.
"""
import math
import os
import signal
import threading
import time

import numpy as np
import pytest

import gaunt_tables as gt

L = np.longdouble
KD, THETA, PHI = 1.75, 0.875, 0.5


def waves(N):
    """(n, m) of each row (column) n(n+1)+m-1."""
    return [(n, m) for n in range(1, N + 1) for m in range(-n, n + 1)]


def gamma(N):
    """gamma_mn = sqrt[(2n+1)(n-m)!/(4 pi n(n+1)(n+m)!)], in extended precision."""
    return np.array([np.sqrt(L(2 * n + 1) / (4 * L(np.pi) * n * (n + 1)) * L(math.factorial(n - m)) /
                             L(math.factorial(n + m))) for n, m in waves(N)])


def relative(got, want):
    return np.max(np.abs(got - want)) / np.max(np.abs(want))


@pytest.mark.parametrize("rows, columns", [(3, 3), (4, 2), (2, 5)])
@pytest.mark.parametrize("wave", ["outgoing", "regular"])
def test_matrices_of_two_orders_hold_the_single_pairs(rows, columns, wave):
    plan = gt.TranslationPlan(rows, columns)
    assert (plan.N_rows, plan.N_cols) == (rows, columns)
    assert plan.shape == (rows * (rows + 2), columns * (columns + 2))
    A, B = plan.matrices(KD, THETA, PHI, wave=wave, method="direct")
    assert A.dtype == np.clongdouble and A.shape == plan.shape and B.shape == plan.shape
    for i, (n, m) in enumerate(waves(rows)):
        for j, (nu, mu) in enumerate(waves(columns)):
            a, b = gt.translation(m, n, mu, nu, KD, THETA, PHI, wave=wave)
            for got, want in ((A[i, j], a), (B[i, j], b)):
                assert abs(got - want) <= 1e-16 * max(abs(want), 1), (n, m, nu, mu, got, want)


def row_relative(got, want):
    """The worst error of an element against the norm of its row."""
    return np.max(np.abs(got - want) / np.linalg.norm(want.astype(np.complex128), axis=1)[:, None])


def test_square_by_default_and_the_fast_method_agrees_with_the_direct_one():
    plan = gt.TranslationPlan(6)
    assert plan.shape == (48, 48) and repr(plan) == "TranslationPlan(6, 6)"
    for wave in ("outgoing", "regular"):
        fast = plan.matrices(7.5, 2.2, -1.1, wave=wave, normalization="orthonormal")
        direct = plan.matrices(7.5, 2.2, -1.1, wave=wave, normalization="orthonormal", method="direct")
        for f, d in zip(fast, direct):
            assert row_relative(f, d) < 1e-17
    # The old function gives the same matrices through the library's own plan.
    for old, new in zip(gt.translation_matrix(6, 7.5, 2.2, -1.1), plan.matrices(7.5, 2.2, -1.1)):
        assert np.array_equal(old, new)


@pytest.mark.parametrize("wave", ["outgoing", "regular"])
def test_orthonormal_is_the_plain_form_scaled_by_gamma(wave):
    plan = gt.TranslationPlan(5, 4)
    plain = plan.matrices(3.0, 1.1, 0.4, wave=wave)
    orthonormal = plan.matrices(3.0, 1.1, 0.4, wave=wave, normalization="orthonormal")
    scale = gamma(4)[None, :] / gamma(5)[:, None]
    for p, o in zip(plain, orthonormal):
        assert relative(o, p * scale) < 1e-17
    # Regular waves: no element exceeds 1, and the old function agrees.
    if wave == "regular":
        assert max(np.max(np.abs(o)) for o in orthonormal) <= 1
        A, B = gt.translation_matrix(4, 3.0, 1.1, 0.4, wave=wave, normalization="orthonormal")
        assert relative(A, orthonormal[0][:24, :24]) < 1e-17


def test_double_output_is_the_extended_one_rounded():
    plan = gt.TranslationPlan(8, 5)
    extended = plan.matrices(12.0, 0.3, 2.0, normalization="orthonormal")
    double = plan.matrices(12.0, 0.3, 2.0, normalization="orthonormal", dtype=np.complex128)
    for e, d in zip(extended, double):
        assert d.dtype == np.complex128 and d.shape == e.shape
        assert np.array_equal(d, e.astype(np.complex128))
    A, B = gt.translation_matrix(5, 12.0, 0.3, 2.0, normalization="orthonormal", dtype=np.complex128)
    assert A.dtype == np.complex128 and relative(A, extended[0][:35, :35]) < 1e-16
    many = gt.translation_matrices(3, [1.0, 2.0], [0.5, 0.6], [0.0, 0.1], dtype=np.complex128)
    assert many[0].shape == (2, 15, 15) and many[0].dtype == np.complex128


def test_double_refuses_values_beyond_its_range():
    # Outgoing waves at a tiny distance: h_n(kd) far beyond double's range.
    plan = gt.TranslationPlan(10)
    A, _ = plan.matrices(1e-20, 0.5, 0.0)
    assert np.max(np.abs(A)) > 1e308
    with pytest.raises(ValueError):
        plan.matrices(1e-20, 0.5, 0.0, dtype=np.complex128)
    with pytest.raises(ValueError):
        gt.translation_matrix(10, 1e-20, 0.5, 0.0, dtype=np.complex128)


def test_arrays_of_displacements_give_one_pair_each():
    plan = gt.TranslationPlan(3, 2)
    kd = np.array([[1.0], [2.5]])
    theta = np.array([0.0, 0.7, np.pi])
    A, B = plan.matrices(kd, theta, 0.25, wave="regular")
    assert A.shape == (2, 3, 15, 8)
    for i in range(2):
        for j in range(3):
            a, b = plan.matrices(kd[i, 0], theta[j], 0.25, wave="regular")
            assert np.array_equal(A[i, j], a) and np.array_equal(B[i, j], b)


def reference_apply(plan, x, kd, theta, phi, **kinds):
    A, B = plan.matrices(kd, theta, phi, **kinds)
    p, q = x[..., 0, :], x[..., 1, :]
    return np.stack([A @ p + B @ q, B @ p + A @ q])


@pytest.mark.parametrize("normalization", ["plain", "xu", "orthonormal"])
def test_apply_is_the_product_with_the_matrices(normalization):
    rng = np.random.default_rng(5)
    plan = gt.TranslationPlan(4, 6)
    x = (rng.standard_normal((2, 48)) + 1j * rng.standard_normal((2, 48))).astype(np.clongdouble)
    y = plan.apply(x, 9.0, 1.3, 0.6, normalization=normalization)
    assert y.shape == (2, 24) and y.dtype == np.clongdouble
    want = reference_apply(plan, x, 9.0, 1.3, 0.6, normalization=normalization)
    assert relative(y, want) < 1e-16
    # In double: a complex128 x gives complex128, the same to double's digits.
    yd = plan.apply(x.astype(np.complex128), 9.0, 1.3, 0.6, normalization=normalization)
    assert yd.dtype == np.complex128 and relative(yd, want) < 1e-14


def test_apply_broadcasts_displacements_against_the_leading_axes():
    rng = np.random.default_rng(7)
    plan = gt.TranslationPlan(3)
    x = rng.standard_normal((4, 3, 2, 15)) + 1j * rng.standard_normal((4, 3, 2, 15))
    kd = np.array([[2.0], [3.0], [4.0], [5.0]])  # one per row of the first axis
    theta = np.array([0.2, 1.4, 3.0])  # one per column of the second axis
    y = plan.apply(x, kd, theta, 0.9, wave="regular", normalization="orthonormal")
    assert y.shape == (4, 3, 2, 15)
    for i in range(4):
        for j in range(3):
            want = reference_apply(plan, x[i, j], kd[i, 0], theta[j], 0.9, wave="regular",
                                   normalization="orthonormal", dtype=np.complex128)
            assert relative(y[i, j], want) < 1e-14
    # One displacement for many vectors, and one vector for many displacements.
    same = plan.apply(x, 2.0, 0.2, 0.9)
    assert same.shape == (4, 3, 2, 15)
    assert relative(same[3, 1], reference_apply(plan, x[3, 1], 2.0, 0.2, 0.9, dtype=np.complex128)) < 1e-14
    spread = plan.apply(x[0, 0], [2.0, 3.0, 4.0], 0.2, 0.9)
    assert spread.shape == (3, 2, 15)
    assert relative(spread[2], reference_apply(plan, x[0, 0], 4.0, 0.2, 0.9, dtype=np.complex128)) < 1e-14


def expect_error(kind, fragment, call):
    with pytest.raises(kind) as caught:
        call()
    assert fragment in str(caught.value), str(caught.value)


PLAN = None


def plan3():
    global PLAN
    PLAN = PLAN or gt.TranslationPlan(3)
    return PLAN


@pytest.mark.parametrize("kind, fragment, call", [
    (ValueError, "N_rows", lambda: gt.TranslationPlan(0)),
    (ValueError, "N_cols", lambda: gt.TranslationPlan(3, gt.MAX_TRANSLATION_ORDER + 1)),
    (ValueError, "'sideways'", lambda: plan3().matrices(1, 1, 1, wave="sideways")),
    (ValueError, "plain, xu or orthonormal", lambda: plan3().matrices(1, 1, 1, normalization="unit")),
    (ValueError, "fast or direct", lambda: plan3().matrices(1, 1, 1, method="slow")),
    (ValueError, "fast or certified", lambda: plan3().apply(np.zeros((2, 15)), 1, 1, 1, accuracy="exact")),
    (ValueError, "complex128", lambda: plan3().matrices(1, 1, 1, dtype=np.float32)),
    (ValueError, "complex128", lambda: gt.translation_matrix(2, 1, 1, 1, dtype=np.complex64)),
    (ValueError, "(2, 14)", lambda: plan3().apply(np.zeros((2, 14)), 1, 1, 1)),
    (ValueError, "(3, 15)", lambda: plan3().apply(np.zeros((3, 15)), 1, 1, 1)),
    (ValueError, "do not broadcast", lambda: plan3().apply(np.zeros((4, 2, 15)), [1, 2], 1, 1)),
    (ValueError, "kd", lambda: plan3().matrices(-1.0, 1, 1)),
    (TypeError, "not of numbers", lambda: plan3().apply(np.array([["a"] * 15] * 2), 1, 1, 1)),
])
def test_refusals_name_the_argument(kind, fragment, call):
    expect_error(kind, fragment, call)


def test_a_request_beyond_memory_is_refused_before_allocating():
    plan = gt.TranslationPlan(gt.MAX_TRANSLATION_ORDER)
    with pytest.raises(MemoryError) as caught:
        plan.matrices(np.full(1000, 5.0), 1.0, 0.0)
    assert "bytes" in str(caught.value)


def test_plan_shared_by_threads():
    plan = gt.TranslationPlan(6, 4)
    want = plan.matrices(4.0, 0.9, 0.3)
    results = [None] * 4

    def work(k):
        results[k] = plan.matrices(4.0, 0.9, 0.3)

    threads = [threading.Thread(target=work, args=(k,)) for k in range(4)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    for got in results:
        assert all(np.array_equal(g, w) for g, w in zip(got, want))


@pytest.mark.parametrize("request_call", [
    lambda plan: plan.matrices(5.0, 1.0, 0.5, accuracy="certified"),  # some ten minutes of work
    lambda plan: plan.apply(np.ones((2, 1680), dtype=np.clongdouble), np.linspace(1, 50, 200), 1.0, 0.5),
], ids=["matrices", "apply"])
def test_ctrl_c_stops_a_long_request(request_call):
    plan = gt.TranslationPlan(40)
    timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    started = time.monotonic()
    try:
        with pytest.raises(KeyboardInterrupt):
            request_call(plan)
    finally:
        timer.cancel()
    # Far sooner than the request would end (seconds and more),
    # allowing for a machine busy with other work.
    assert time.monotonic() - started < 5


def test_a_single_orthonormal_pair_is_the_matrix_element():
    A, B = gt.TranslationPlan(2, 1).matrices(KD, THETA, PHI, normalization="orthonormal", method="direct")
    a, b = gt.translation(0, 2, 1, 1, KD, THETA, PHI, normalization="orthonormal")
    assert abs(a - A[gt.translation_index(2, 0), gt.translation_index(1, 1)]) <= 1e-18
    assert abs(b - B[gt.translation_index(2, 0), gt.translation_index(1, 1)]) <= 1e-18


@pytest.mark.parametrize("normalization", ["plain", "orthonormal"])
def test_certified_matrices_hold_the_single_pairs_bit_for_bit(normalization):
    A, B = gt.TranslationPlan(3, 2).matrices(KD, THETA, PHI, normalization=normalization, accuracy="certified")
    for i, (n, m) in enumerate(waves(3)):
        for j, (nu, mu) in enumerate(waves(2)):
            a, b = gt.translation(m, n, mu, nu, KD, THETA, PHI, normalization=normalization)
            assert (A[i, j], B[i, j]) == (a, b), (n, m, nu, mu)
    with pytest.raises(ValueError, match="cannot be certified"):
        gt.TranslationPlan(3, 2).apply(np.zeros((2, 8)), KD, THETA, PHI, accuracy="certified")


def test_matrices_report_their_largest_error_bound():
    """The result unpacks as (A, B) and carries error_bound: a scalar for one
    displacement, one per displacement for arrays, covering the errors
    against the certified matrices relative to each row's norm; the
    certified accuracy brings it down to half an ulp."""
    plan = gt.TranslationPlan(3)
    result = plan.matrices(7.5, 2.2, -1.1, normalization="orthonormal", error_bound=True)
    A, B = result
    assert isinstance(result, tuple) and isinstance(result, gt.TranslationMatrices) and len(result) == 2
    bound = result.error_bound
    assert np.ndim(bound) == 0 and 0 < bound < 1e-15
    exact = plan.matrices(7.5, 2.2, -1.1, normalization="orthonormal", accuracy="certified", error_bound=True)
    norms = np.sqrt(np.sum(np.abs(exact[0]) ** 2 + np.abs(exact[1]) ** 2, axis=1))[:, None]
    error = max(np.max(np.abs(A - exact[0]) / norms), np.max(np.abs(B - exact[1]) / norms))
    assert error <= bound
    assert exact.error_bound <= L(2) ** -64
    several = plan.matrices([0.5, 7.5, 500.0], 0.0, 0.3, wave="regular", normalization="orthonormal",
                            dtype=np.complex128, error_bound=True)
    assert several.error_bound.shape == (3,) and several.error_bound.dtype == np.longdouble
    # Along z at kd = 500 the sums cancel: the report shows what was lost.
    assert several.error_bound[1] < 1e-15 < several.error_bound[2]
    # Left out unless asked for, with the same matrices.
    plain = plan.matrices(7.5, 2.2, -1.1, normalization="orthonormal")
    assert plain.error_bound is None
    assert all(np.array_equal(x, y) for x, y in zip(plain, result))
