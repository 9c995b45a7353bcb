#!/usr/bin/env python3
"""Accuracy of the translation coefficients against 100-digit values.

Runs translation_dump for a sample of elements at a few translations and
recomputes each A and B from the definitions with exact rational a and bhat
(Racah's formula in integers) and mpmath's spherical Bessel functions and a
Legendre recurrence, both at 100 digits. Reports the worst and the 99th
percentile of |computed - reference| / |reference| per order N, and the worst
|computed - reference| against the largest term of the coefficient's sum over
q: where the terms cancel to far below their size, the first measure shows
the cancellation, the second the arithmetic.

    accuracy.py path/to/translation_dump [--orders 40 100] [--count 200]

Needs Debian's python3-mpmath.
"""
import argparse
import math
import subprocess
import sys
from fractions import Fraction
from functools import lru_cache

import mpmath

mpmath.mp.dps = 100


def sign(k):
    return 1 if k % 2 == 0 else -1


@lru_cache(maxsize=None)
def fact(k):
    return math.factorial(k)


def racah(j1, j2, j3, m1, m2):
    """sum_k (-1)^k / [k! (j3-j2+k+m1)! (j3-j1+k-m2)! (j1+j2-j3-k)! (j1-k-m1)! (j2-k+m2)!], exact:
    the first term times the nested sum of the term ratios -u_k/v_k, in integers."""
    kmin = max(0, j2 - j3 - m1, j1 - j3 + m2)
    kmax = min(j1 + j2 - j3, j1 - m1, j2 + m2)
    if kmin > kmax:
        return Fraction(0)
    hn, hd = 1, 1
    for k in range(kmax - 1, kmin - 1, -1):
        u = (j1 + j2 - j3 - k) * (j1 - k - m1) * (j2 - k + m2)
        v = (k + 1) * (j3 - j2 + k + 1 + m1) * (j3 - j1 + k + 1 - m2)
        hn, hd = hd * v - u * hn, hd * v
    k = kmin
    first = fact(k) * fact(j3 - j2 + k + m1) * fact(j3 - j1 + k - m2) * fact(j1 + j2 - j3 - k) \
        * fact(j1 - k - m1) * fact(j2 - k + m2)
    return Fraction(sign(k) * hn, hd * first)


def delta(n, nu, p):
    return Fraction(fact(n + nu - p) * fact(n - nu + p) * fact(nu + p - n), fact(n + nu + p + 1))


def w_zero(n, nu, p):
    if (n + nu + p) % 2:
        return 0
    g = (n + nu + p) // 2
    return Fraction(sign(g) * fact(g), fact(g - n) * fact(g - nu) * fact(g - p))


def triangle(n, nu, p):
    return abs(n - nu) <= p <= n + nu


def gaunt_a(m, n, mu, nu, p):
    if not triangle(n, nu, p) or abs(m + mu) > p or (n + nu + p) % 2:
        return Fraction(0)
    r = sign(n - nu + m + mu) * racah(n, nu, p, m, mu)
    return sign(m + mu) * (2 * p + 1) * delta(n, nu, p) * w_zero(n, nu, p) \
        * fact(n + m) * fact(nu + mu) * fact(p - m - mu) * r


def gaunt_bhat(M, n, mu, nu, p):
    if not triangle(n, nu, p) or not triangle(n, nu, p + 1) or abs(M + mu) > p + 1 or (n + nu + p) % 2:
        return Fraction(0)
    r = sign(n - nu + M + mu) * racah(n, nu, p + 1, M, mu)
    return sign(M + mu) * (2 * p + 3) * delta(n, nu, p) * ((p + 1) ** 2 - (n - nu) ** 2) * w_zero(n, nu, p) \
        * fact(n + M) * fact(nu + mu) * fact(p + 1 - M - mu) * r


def legendre(p, s, x, sin_theta):
    """P_p^s(x) without the Condon-Shortley phase, s >= 0, by the upward recurrence at 100 digits."""
    if s > p:
        return mpmath.mpf(0)
    diag = mpmath.mpf(1)
    for k in range(1, s + 1):
        diag *= (2 * k - 1) * sin_theta
    prev, cur = mpmath.mpf(0), diag
    for q in range(s, p):
        prev, cur = cur, ((2 * q + 1) * x * cur - (q + s) * prev) / (q - s + 1)
    return cur


def legendre_any(p, s, x, sin_theta):
    if s >= 0:
        return legendre(p, s, x, sin_theta)
    return sign(-s) * mpmath.mpf(fact(p + s)) / fact(p - s) * legendre(p, -s, x, sin_theta)


def radial(p, x, outgoing):
    j = mpmath.sqrt(mpmath.pi / (2 * x)) * mpmath.besselj(p + mpmath.mpf(1) / 2, x)
    if not outgoing:
        return mpmath.mpc(j, 0)
    y = mpmath.sqrt(mpmath.pi / (2 * x)) * mpmath.bessely(p + mpmath.mpf(1) / 2, x)
    return mpmath.mpc(j, y)


def reference(m, n, mu, nu, kd, theta, phi, outgoing):
    x, st = mpmath.cos(theta), mpmath.sin(theta)
    if theta == 0:
        x, st = mpmath.mpf(1), mpmath.mpf(0)
    s = mu - m
    scale = Fraction(2 * n + 1, 2 * n * (n + 1))
    A = mpmath.mpc(0)
    B = mpmath.mpc(0)
    largestA = largestB = mpmath.mpf(0)
    qa = min(n, nu, (n + nu - abs(s)) // 2)
    qb = min(n, nu, (n + nu + 1 - abs(s)) // 2)
    for q in range(0, qa + 1):
        p = n + nu - 2 * q
        c = sign(m + n + q) * scale * (n * (n + 1) + nu * (nu + 1) - p * (p + 1)) * gaunt_a(-m, n, mu, nu, p)
        if c:
            term = mpmath.mpf(c.numerator) / c.denominator * radial(p, kd, outgoing) * legendre_any(p, s, x, st)
            A += term
            largestA = max(largestA, abs(term))
    for q in range(1, qb + 1):
        p = n + nu - 2 * q
        c = sign(m + n + q + 1) * scale * gaunt_bhat(-m, n, mu, nu, p)
        if c:
            term = mpmath.mpf(c.numerator) / c.denominator * radial(p + 1, kd, outgoing) * legendre_any(p + 1, s, x, st)
            B += term
            largestB = max(largestB, abs(term))
    phase = mpmath.expj(s * phi)
    return phase * A, mpmath.mpc(0, 1) * phase * B, largestA, largestB


def deviation(value, exact):
    if exact == 0:
        return 0.0 if value == 0 else math.inf
    return float(abs(value - exact) / abs(exact))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("dump")
    parser.add_argument("--orders", type=int, nargs="+", default=[40, 100])
    parser.add_argument("--count", type=int, default=150)
    parser.add_argument("--kd", type=str, nargs="+", default=["1", "7.25", "150", "1000"],
                        help="translation lengths, binary fractions")
    args = parser.parse_args()
    # Binary fractions: the dump's extended values and mpmath's are the same numbers.
    theta, phi = "1.0625", "0.4375"
    for N in args.orders:
        deviations = []
        against_terms = []
        worst = None
        for kd in args.kd:
            for wave in ("outgoing", "regular"):
                mode = "matrix" if N <= 40 else "single"
                out = subprocess.run([args.dump, str(N), kd, theta, phi, wave, str(args.count), str(N), mode],
                                     check=True, capture_output=True, text=True).stdout
                for line in out.splitlines():
                    f = line.split()
                    m, n, mu, nu = map(int, f[:4])
                    A = mpmath.mpc(mpmath.mpf(f[4]), mpmath.mpf(f[5]))
                    B = mpmath.mpc(mpmath.mpf(f[6]), mpmath.mpf(f[7]))
                    refA, refB, termA, termB = reference(m, n, mu, nu, mpmath.mpf(kd), mpmath.mpf(theta), mpmath.mpf(phi),
                                           wave == "outgoing")
                    for name, v, r, t in (("A", A, refA, termA), ("B", B, refB, termB)):
                        dev = deviation(v, r)
                        deviations.append(dev)
                        if t:
                            against_terms.append(float(abs(v - r) / t))
                        if worst is None or dev > worst[0]:
                            worst = (dev, name, m, n, mu, nu, kd, wave, mpmath.nstr(r, 8))
        deviations.sort()
        p99 = deviations[min(len(deviations) - 1, int(0.99 * len(deviations)))]
        print(f"N = {N}: {len(deviations)} values, worst {worst[0]:.3e} ({worst[1]} m,n,mu,nu = "
              f"{worst[2]},{worst[3]},{worst[4]},{worst[5]}, kd = {worst[6]}, {worst[7]}, reference {worst[8]}), "
              f"99th percentile {p99:.3e}, median {deviations[len(deviations) // 2]:.3e}; "
              f"against the largest term of the sum over q: worst {max(against_terms):.3e}")
        sys.stdout.flush()


if __name__ == "__main__":
    main()
