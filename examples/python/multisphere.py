#!/usr/bin/python3
"""Light scattering by a small cluster of spheres, solved with the
translation plan of gaunt_tables: a starting point for a multisphere code.

A plane wave E = x e^{ikz} (k = 1: lengths are in units of 1/k, so a
radius is the size parameter) falls on a few spheres. Each sphere j
scatters an outgoing field with coefficients s_j = (p_j, q_j) of the waves
M_mn, N_mn about its centre; Mie's coefficients t_j give s_j from the field
that excites it, which is the incident wave plus what every other sphere
scatters, re-expanded about its centre by an outgoing translation:

    s_j = t_j (e_j + sum over l != j of H_jl s_l),   H_jl: x_l -> x_j.

Everything is written in the orthonormal waves (each wave scaled to unit
norm on the sphere), where the translation matrices stay moderate and
double precision (numpy's solve, LAPACK) is enough. The unknowns are
balanced as u_j = s_j / sqrt|t_j|, which keeps the system's condition
number near that of the physics rather than that of the scaling (|t| falls
by orders of magnitude over the degrees; unbalanced, a touching pair is
ill-conditioned by many orders more).

It prints the extinction cross-section from the optical theorem and the
scattering cross-section from the far field integrated over all
directions. Both are computed independently of each other from the
solution; for lossless spheres they agree (no absorption), to the degree
the truncation at order N allows.

    PYTHONPATH=build/python /usr/bin/python3 examples/python/multisphere.py

Only numpy and gaunt_tables are needed.
"""
import math
import sys

import numpy as np

import gaunt_tables as gt


# ---- waves and their layout -------------------------------------------------

def waves(N):
    """Degree n and order m of each wave, in the matrices' order n(n+1)+m-1."""
    n = np.repeat(np.arange(1, N + 1), 2 * np.arange(1, N + 1) + 1)
    m = np.concatenate([np.arange(-k, k + 1) for k in range(1, N + 1)])
    return n, m


def gamma(N):
    """gamma_mn = sqrt[(2n+1)(n-m)!/(4 pi n(n+1)(n+m)!)]: the plain wave times
    gamma has unit norm on the sphere."""
    n, m = waves(N)
    log_ratio = np.array([math.lgamma(a - b + 1) - math.lgamma(a + b + 1) for a, b in zip(n, m)])
    return np.sqrt((2 * n + 1) / (4 * np.pi * n * (n + 1)) * np.exp(log_ratio))


def order_for(x):
    """Wiscombe's order for a sphere of size parameter x, with a margin: the
    couplings between spheres need a few degrees more than one sphere alone."""
    return int(math.ceil(x + 4 * x ** (1 / 3) + 2)) + 4


# ---- Mie coefficients ---------------------------------------------------------

def mie(x, index, N):
    """Mie's coefficients a_n, b_n (n = 1 .. N) of a sphere of size parameter
    x and relative refractive index `index` (complex for an absorbing one).
    psi_n and the logarithmic derivative D_n(mx) run downward, where they are
    stable; chi_n runs upward."""
    mx = index * x
    start = N + 16 + int(abs(mx))
    D = np.zeros(start + 1, dtype=complex)
    for n in range(start, 0, -1):
        D[n - 1] = n / mx - 1 / (D[n] + n / mx)
    # psi_n(x) = x j_n(x) by downward recurrence, normalised by psi_0 = sin x.
    psi = np.zeros(start + 2)
    psi[start + 1], psi[start] = 0.0, 1e-300
    for n in range(start, 0, -1):
        psi[n - 1] = (2 * n + 1) / x * psi[n] - psi[n + 1]
        if abs(psi[n - 1]) > 1e250:
            psi[n - 1 :] *= 1e-250
    psi *= math.sin(x) / psi[0]
    chi = np.zeros(N + 1)  # chi_n = -x y_n(x)
    chi[0] = math.cos(x)
    chi_minus = -math.sin(x)  # chi_{-1}
    for n in range(N):
        chi_next = (2 * n + 1) / x * chi[n] - (chi_minus if n == 0 else chi[n - 1])
        chi[n + 1] = chi_next
    xi = psi[: N + 1] - 1j * chi  # x h_n^(1)(x)
    n = np.arange(1, N + 1)
    Da = D[1 : N + 1] / index + n / x
    Db = D[1 : N + 1] * index + n / x
    a = (Da * psi[1 : N + 1] - psi[:N]) / (Da * xi[1:] - xi[:-1])
    b = (Db * psi[1 : N + 1] - psi[:N]) / (Db * xi[1:] - xi[:-1])
    return a, b


def t_matrix(x, index, N):
    """The sphere's response in the waves (M, N) about its centre: scattered
    p = -b_n times the exciting p, scattered q = -a_n times the exciting q,
    for each (n, m); shape (2, N(N+2))."""
    a, b = mie(x, index, N)
    n, _ = waves(N)
    return np.stack([-b[n - 1], -a[n - 1]])


# ---- the incident plane wave ---------------------------------------------------

def plane_wave(N):
    """(p, q) of x e^{ikz} about the origin, in the orthonormal waves:
    sum_n E_n (M_o1n - i N_e1n), E_n = i^n (2n+1)/(n(n+1)), written in the
    waves of order m = +-1 and divided by gamma."""
    n, m = waves(N)
    E = 1j ** n * (2 * n + 1) / (n * (n + 1))
    p = np.where(m == 1, -0.5j * E, np.where(m == -1, -0.5j * E * n * (n + 1), 0))
    q = np.where(m == 1, -0.5j * E, np.where(m == -1, 0.5j * E * n * (n + 1), 0))
    return np.stack([p, q]) / gamma(N)


# ---- far field -----------------------------------------------------------------

def angular(N, theta, phi):
    """The far-field patterns of the orthonormal waves in the directions
    (theta, phi): arrays (directions, waves, 2) of the e_theta and e_phi parts
    of gamma [i pi e_theta - tau e_phi] e^{im phi} (M) and gamma [tau e_theta +
    i pi e_phi] e^{im phi} (N), the Legendre functions without the
    Condon-Shortley phase. pi and tau come from P_n^m / sin(theta), which
    stays finite at the poles."""
    c, s = np.cos(theta), np.sin(theta)
    n_of, m_of = waves(N)
    pi = np.zeros((theta.size, n_of.size))
    tau = np.zeros_like(pi)
    column = {(n, m): k for k, (n, m) in enumerate(zip(n_of, m_of))}
    for m in range(0, N + 1):
        # Q_n = P_n^max(m,1) / sin(theta) by the Legendre recurrence in n.
        mm = max(m, 1)
        Q = {mm: np.prod(np.arange(1, 2 * mm, 2, dtype=float)) * s ** (mm - 1)}
        Q[mm - 1] = np.zeros_like(theta)
        for n in range(mm, N):
            Q[n + 1] = ((2 * n + 1) * c * Q[n] - (n + mm) * Q[n - 1]) / (n - mm + 1)
        for n in range(max(m, 1), N + 1):
            if m == 0:
                p_mn, t_mn = 0 * theta, -s * Q[n]  # tau_0n = -P_n^1
            else:
                p_mn, t_mn = m * Q[n], n * c * Q[n] - (n + m) * Q[n - 1]
            pi[:, column[(n, m)]], tau[:, column[(n, m)]] = p_mn, t_mn
            if m > 0:
                ratio = math.exp(math.lgamma(n - m + 1) - math.lgamma(n + m + 1))
                pi[:, column[(n, -m)]] = (-1) ** (m + 1) * ratio * p_mn
                tau[:, column[(n, -m)]] = (-1) ** m * ratio * t_mn
    phase = np.exp(1j * np.outer(phi, m_of)) * gamma(N)
    M = np.stack([1j * pi * phase, -tau * phase], axis=-1)
    Nw = np.stack([tau * phase, 1j * pi * phase], axis=-1)
    return M, Nw


def far_field(spheres, scattered, theta, phi):
    """F with E_scattered ~ F e^{ikr}/(kr) far away, summed over the spheres:
    h_n(kr) ~ (-i)^{n+1} e^{ikr}/(kr), and a sphere at x_j adds the phase
    e^{-ik r.x_j}. Shape (directions, 2): the e_theta and e_phi parts."""
    direction = np.stack([np.sin(theta) * np.cos(phi), np.sin(theta) * np.sin(phi), np.cos(theta)], axis=-1)
    F = np.zeros((theta.size, 2), dtype=complex)
    for sphere, (p, q) in zip(spheres, scattered):
        N = sphere["N"]
        n, _ = waves(N)
        M, Nw = angular(N, theta, phi)
        radial_p, radial_q = (-1j) ** (n + 1) * p, (-1j) ** n * q
        field = np.einsum("dwc,w->dc", M, radial_p) + np.einsum("dwc,w->dc", Nw, radial_q)
        F += np.exp(-1j * direction @ sphere["centre"])[:, None] * field
    return F


def cross_sections(spheres, scattered):
    """(extinction, scattering): the optical theorem C_ext = 4 pi Im F_x in
    the forward direction, and C_sca = integral of |F|^2 over directions
    (Gauss-Legendre in cos theta, uniform in phi, fine enough for the
    bandwidth of the waves and of the spheres' phases)."""
    forward = far_field(spheres, scattered, np.zeros(1), np.zeros(1))
    extinction = 4 * np.pi * forward[0, 0].imag
    reach = max(s["N"] + np.linalg.norm(s["centre"]) for s in spheres)
    count = int(2 * reach) + 24
    cos_theta, weights = np.polynomial.legendre.leggauss(count)
    phi = np.arange(2 * count) * (np.pi / count)
    theta = np.repeat(np.arccos(cos_theta), phi.size)
    F = far_field(spheres, scattered, theta, np.tile(phi, count))
    power = (np.abs(F) ** 2).sum(axis=1).reshape(count, phi.size)
    scattering = (weights @ power.sum(axis=1)) * (np.pi / count)
    return extinction, scattering


# ---- the interaction equations -----------------------------------------------

def displacement(origin, target):
    """(kd, theta, phi) of the vector from the old origin to the new one."""
    d = np.asarray(target, float) - np.asarray(origin, float)
    kd = np.linalg.norm(d)
    return kd, math.acos(max(-1.0, min(1.0, d[2] / kd))), math.atan2(d[1], d[0])


def solve(spheres):
    """The scattered coefficients (p_j, q_j) of every sphere, from the
    balanced interaction system assembled from the outgoing translation
    matrices (orthonormal, in double) and solved by LU."""
    sizes = [2 * s["N"] * (s["N"] + 2) for s in spheres]
    offsets = np.concatenate([[0], np.cumsum(sizes)])
    root = [np.sqrt(np.abs(s["t"])).ravel() for s in spheres]
    unit = [np.where(s["t"] != 0, s["t"] / np.where(s["t"] != 0, np.abs(s["t"]), 1), 1).ravel() for s in spheres]
    system = np.eye(offsets[-1], dtype=complex)
    unbalanced = np.eye(offsets[-1], dtype=complex)  # s_j - t_j H_jl s_l: for comparison only
    rhs = np.zeros(offsets[-1], dtype=complex)
    for j, target in enumerate(spheres):
        rows = slice(offsets[j], offsets[j + 1])
        incident = plane_wave(target["N"]) * np.exp(1j * target["centre"][2])
        rhs[rows] = unit[j] * root[j] * incident.ravel()
        for l, source in enumerate(spheres):
            if l == j:
                continue
            plan = gt.TranslationPlan(target["N"], source["N"])
            A, B = plan.matrices(*displacement(source["centre"], target["centre"]), wave="outgoing",
                                 normalization="orthonormal")
            # Rounded to double here rather than with dtype=numpy.complex128,
            # which refuses the elements below double's range (couplings that
            # vanish, to rounding, for spheres on a common axis) where the
            # conversion flushes them to 0, harmless beside rows of norm ~1.
            H = np.block([[A, B], [B, A]]).astype(np.complex128)
            # u_j - phase_j sqrt|t_j| H_jl sqrt|t_l| u_l = phase_j sqrt|t_j| e_j
            system[rows, offsets[l] : offsets[l + 1]] = -(unit[j] * root[j])[:, None] * H * root[l][None, :]
            unbalanced[rows, offsets[l] : offsets[l + 1]] = -target["t"].ravel()[:, None] * H
    u = np.linalg.solve(system, rhs)
    scattered = [(root[j] * u[offsets[j] : offsets[j + 1]]).reshape(2, -1) for j in range(len(spheres))]
    return scattered, np.linalg.cond(system), np.linalg.cond(unbalanced)


def exciting_residual(spheres, scattered):
    """max over spheres of |s_j - t_j (e_j + sum H_jl s_l)| / |s_j|, with the
    translations applied to the solution by the plan's apply (no matrix):
    a check of the solve by the second way the plan offers."""
    worst = 0.0
    for j, target in enumerate(spheres):
        field = plane_wave(target["N"]) * np.exp(1j * target["centre"][2])
        for l, source in enumerate(spheres):
            if l != j:
                plan = gt.TranslationPlan(target["N"], source["N"])
                field = field + plan.apply(scattered[l], *displacement(source["centre"], target["centre"]),
                                           wave="outgoing", normalization="orthonormal")
        worst = max(worst, np.linalg.norm(scattered[j] - target["t"] * field) / np.linalg.norm(scattered[j]))
    return worst


def cluster(radii_and_centres, index):
    spheres = []
    for radius, centre in radii_and_centres:
        N = order_for(radius)
        spheres.append({"radius": radius, "centre": np.asarray(centre, float), "N": N,
                        "t": t_matrix(radius, index, N)})
    return spheres


def report(title, spheres):
    scattered, condition, unbalanced = solve(spheres)
    extinction, scattering = cross_sections(spheres, scattered)
    geometric = sum(np.pi * s["radius"] ** 2 for s in spheres)
    print(title)
    print("  spheres: " + ", ".join(f"x = {s['radius']:g} at {tuple(float(v) for v in s['centre'])} (N = {s['N']})"
                                    for s in spheres))
    print(f"  condition number of the balanced system: {condition:.3g} (unbalanced: {unbalanced:.3g})")
    print(f"  residual of the interaction equations (apply): {exciting_residual(spheres, scattered):.2e}")
    print(f"  C_ext = {extinction:.10g}   Q_ext = {extinction / geometric:.8g}")
    print(f"  C_sca = {scattering:.10g}   Q_sca = {scattering / geometric:.8g}")
    difference = abs(extinction - scattering) / extinction
    print(f"  C_abs = C_ext - C_sca = {extinction - scattering:.3e}   (relative {difference:.2e})")
    return extinction, scattering, difference


def main():
    index = 1.5  # glass: lossless, so C_ext = C_sca
    # One sphere: the solver against Mie's series C_ext = 2 pi sum (2n+1) Re(a_n + b_n).
    single = cluster([(2.0, (0, 0, 0))], index)
    a, b = mie(2.0, index, single[0]["N"])
    n = np.arange(1, a.size + 1)
    series = 2 * np.pi * np.sum((2 * n + 1) * (a + b).real)
    extinction, _, _ = report("one sphere", single)
    print(f"  Mie's series: C_ext = {series:.10g}")
    worst = abs(extinction - series) / series
    # Spheres of different sizes touching and apart, in three dimensions:
    # rectangular translations between the orders of the two sides.
    spheres = cluster([(1.0, (0, 0, 0)), (2.0, (0, 0, 3.0)), (1.5, (3.0, 0.8, 1.2)), (1.0, (-1.2, 2.2, -0.6))], index)
    _, _, difference = report("four spheres", spheres)
    worst = max(worst, difference)
    pair = cluster([(2.0, (0, 0, 0)), (2.0, (0, 0, 4.0))], index)
    _, _, difference = report("a touching pair along the incidence", pair)
    worst = max(worst, difference)
    agreed = worst < 1e-6
    print(f"extinction and scattering agree for lossless spheres: {'yes' if agreed else 'NO'} "
          f"(worst relative difference {worst:.1e})")
    return 0 if agreed else 1


if __name__ == "__main__":
    sys.exit(main())
