"""The translation coefficients and the second Gaunt coefficient in Python.

The worked values of the definitions (kd = 1.75, theta = 0.875, phi = 0.5),
the matrix layout against single pairs, several translations against one at
a time, extended arguments kept whole, and the ValueError of each misuse.
"""
import numpy as np
import pytest

import gaunt_tables as gt

L = np.longdouble
KD, THETA, PHI = 1.75, 0.875, 0.5

# (m, n, mu, nu), wave, normalization: A and B to 20 digits.
WORKED = [
    ((1, 1, 1, 1), "outgoing", "plain", ("0.55279022012642142462", "0.15803428243397257239"),
     ("0.48466563139054141133", "0.40686290611243345781")),
    ((1, 1, 1, 1), "regular", "plain", ("0.55279022012642142462", "0"), ("0", "0.40686290611243345781")),
    ((0, 1, 1, 2), "outgoing", "plain", ("2.9007716041346722395", "-3.3502207321102546263"),
     ("-1.7036924875615474666", "-1.3422847784151390154")),
    ((0, 1, 1, 2), "regular", "plain", ("0.82447582593640511934", "0.45041319652507375274"),
     ("0.17315509317190987242", "-0.31695827200315664205")),
    ((-1, 2, 1, 1), "outgoing", "plain", ("3.6279573716275181334", "-2.2331366591499650886"),
     ("-0.56651694670917535389", "-1.3269822524346228311")),
    ((-1, 2, 1, 1), "regular", "plain", ("0.043804485190839184796", "0.0682214436107442155"),
     ("0.20217518282480250272", "-0.12981519201697900653")),
    ((0, 1, 1, 2), "outgoing", "xu", ("0.93061687003062628507", "0.80576989003740895541"),
     ("0.37285688289309417095", "-0.47324791321154096296")),
    ((-1, 2, 1, 1), "outgoing", "xu", ("-0.11165683295749825443", "-0.18139786858137590667"),
     ("-0.066349112621731141553", "0.028325847335458767695")),
    ((1, 1, 1, 1), "outgoing", "xu", ("0.55279022012642142462", "0.15803428243397257239"),
     ("0.48466563139054141133", "0.40686290611243345781")),
]


def close(value, real, imag):
    """Each part within a few units of the extended last place of the 20-digit value."""
    for got, text in ((value.real, real), (value.imag, imag)):
        want = L(text)
        if want == 0:
            assert got == 0, (got, text)
        else:
            assert abs(got - want) <= 4e-19 * abs(want) + 1e-21, (got, text)


@pytest.mark.parametrize("indices, wave, normalization, A, B", WORKED)
def test_worked_values(indices, wave, normalization, A, B):
    a, b = gt.translation(*indices, KD, THETA, PHI, wave=wave, normalization=normalization)
    assert isinstance(a, np.clongdouble) and isinstance(b, np.clongdouble)
    close(a, *A)
    close(b, *B)


def test_defaults_are_outgoing_and_plain():
    assert gt.translation(0, 1, 1, 2, KD, THETA, PHI) == gt.translation(0, 1, 1, 2, KD, THETA, PHI, "outgoing", "plain")
    assert gt.translation(0, 1, 1, 2, KD, THETA, PHI) != gt.translation(0, 1, 1, 2, KD, THETA, PHI, "regular")


def test_second_coefficient_and_its_rational_companion():
    # b(-1,1,1,1,0) = 1/sqrt(2) and b(0,1,1,2,1) = 1/3, correctly rounded:
    # the square root and the quotient are themselves correctly rounded.
    assert gt.coefficient_b(-1, 1, 1, 1, 0) == np.sqrt(L(0.5))
    assert gt.coefficient_b(0, 1, 1, 2, 1) == L(1) / L(3)
    assert isinstance(gt.coefficient_b(0, 1, 1, 2, 1), np.longdouble)
    # bhat = sqrt{[(p+1)^2-(n-nu)^2][(n+nu+1)^2-(p+1)^2]} b, rational.
    for m, n, mu, nu, p in [(-1, 1, 1, 1, 0), (0, 1, 1, 2, 1), (2, 5, -1, 4, 5), (-3, 7, 2, 6, 7)]:
        root = np.sqrt(L(((p + 1) ** 2 - (n - nu) ** 2) * ((n + nu + 1) ** 2 - (p + 1) ** 2)))
        b, bhat = gt.coefficient_b(m, n, mu, nu, p), gt.coefficient_b_hat(m, n, mu, nu, p)
        assert bhat != 0
        assert abs(bhat - root * b) <= 4e-19 * abs(bhat)
    assert gt.coefficient_b_hat(0, 1, 1, 2, 1) == 2
    # Zeros of the selection rules are +0: n + nu + p odd, p + 1 beyond n + nu.
    for indices in [(0, 2, 0, 1, 2), (0, 2, 1, 1, 3)]:
        for value in (gt.coefficient_b(*indices), gt.coefficient_b_hat(*indices)):
            assert value == 0 and not np.signbit(value)


@pytest.mark.parametrize("wave, normalization", [("outgoing", "plain"), ("regular", "xu")])
def test_matrix_layout_holds_every_pair(wave, normalization):
    N, d = 4, (L("5.25"), L("2.5"), L("-1.25"))
    A, B = gt.translation_matrix(N, *d, wave=wave, normalization=normalization)
    size = N * (N + 2)
    assert A.shape == B.shape == (size, size) and A.dtype == B.dtype == np.clongdouble
    assert A.flags.c_contiguous
    for n in range(1, N + 1):
        for m in range(-n, n + 1):
            row = gt.translation_index(n, m)
            assert row == n * (n + 1) + m - 1
            for nu in range(1, N + 1):
                for mu in range(-nu, nu + 1):
                    a, b = gt.translation(m, n, mu, nu, *d, wave=wave, normalization=normalization)
                    column = gt.translation_index(nu, mu)
                    # The single pair is correctly rounded; the matrix, by
                    # rotation, is right to a few units of the row's last
                    # place, and a small element relatively less.
                    for got, want in ((A[row, column], a), (B[row, column], b)):
                        assert abs(got - want) <= 1e-15 * abs(want), (n, m, nu, mu)
                        assert (got == 0) == (want == 0), (n, m, nu, mu)


def test_many_translations_are_the_single_ones():
    kd, theta, phi = [L("0.5"), 3.0, 40], [0.0, L("1.25"), np.pi], [0.25, -2, 0]
    A, B = gt.translation_matrices(3, kd, theta, phi, wave="regular", threads=2)
    assert A.shape == B.shape == (3, 15, 15)
    for i in range(3):
        a, b = gt.translation_matrix(3, kd[i], theta[i], phi[i], wave="regular")
        assert np.array_equal(A[i], a) and np.array_equal(B[i], b)
    # The padding of each part is zero, so equal values are equal bytes.
    parts = np.frombuffer(A.tobytes(), np.uint8).reshape(-1, 16)[:, 10:]
    assert not parts.any()


def test_extended_arguments_keep_their_digits():
    # kd = 1.75 + 2^-60 is no double; a float argument would lose it.
    fine = L(1.75) + L(2) ** -60
    assert fine != L(float(fine))
    assert gt.translation(0, 1, 1, 2, fine, THETA, PHI) != gt.translation(0, 1, 1, 2, float(fine), THETA, PHI)
    assert gt.translation(0, 1, 1, 2, 2, 1, 0) == gt.translation(0, 1, 1, 2, 2.0, np.float32(1), L(0))


def test_high_orders_stay_finite_beyond_double():
    # Some coefficients of order 100 at kd = 5 lie near 10^669.
    a, _ = gt.translation(-100, 100, 100, 100, 5, 1.5, 0.4375)
    assert np.isfinite(a) and abs(a) > L("1e600")


ERRORS = [
    ("kd zero", "kd = 0", lambda: gt.translation(0, 1, 1, 2, 0, 1, 1)),
    ("kd negative", "kd = -1", lambda: gt.translation(0, 1, 1, 2, -1, 1, 1)),
    ("theta beyond pi", "theta = 4", lambda: gt.translation(0, 1, 1, 2, 1, 4, 1)),
    ("phi not finite", "phi", lambda: gt.translation(0, 1, 1, 2, 1, 1, np.inf)),
    ("mu beyond nu", "order mu = 3 exceeds the degree nu = 2", lambda: gt.translation(0, 1, 3, 2, 1, 1, 1)),
    ("n zero", "n = 0", lambda: gt.translation(0, 0, 0, 2, 1, 1, 1)),
    ("n above the largest order", "degree n = 215 is above the largest order 214",
     lambda: gt.translation(0, 215, 0, 2, 1, 1, 1)),
    ("N zero", "N = 0 is out of range", lambda: gt.translation_matrix(0, 1, 1, 1)),
    ("N above the largest order", "N = 215 is out of range", lambda: gt.translation_matrix(215, 1, 1, 1)),
    ("an unknown wave", "wave = 'incoming' is not one of outgoing or regular",
     lambda: gt.translation(0, 1, 1, 2, 1, 1, 1, wave="incoming")),
    ("an unknown normalization", "normalization = 'CS' is not one of plain, xu or orthonormal",
     lambda: gt.translation_matrix(2, 1, 1, 1, normalization="CS")),
    ("a text for a real", "kd must be real, got '1.5'", lambda: gt.translation(0, 1, 1, 2, "1.5", 1, 1)),
    ("a complex real", "theta must be real", lambda: gt.translation(0, 1, 1, 2, 1, 1j, 1)),
    ("a list for one real", "phi must be one real number", lambda: gt.translation_matrix(2, 1, 1, [1, 2])),
    ("sequences of different lengths", "kd, theta and phi must be equally long, got 2, 1 and 2",
     lambda: gt.translation_matrices(2, [1, 2], [1], [0, 0])),
    ("b with mu beyond nu", "mu", lambda: gt.coefficient_b(0, 1, 2, 1, 0)),
    ("bhat beyond the largest degree", "1001", lambda: gt.coefficient_b_hat(0, 1001, 0, 1, 1000)),
]


@pytest.mark.parametrize("what, fragment, call", ERRORS, ids=[e[0] for e in ERRORS])
def test_errors(what, fragment, call):
    with pytest.raises(ValueError) as error:
        call()
    assert fragment in str(error.value)
