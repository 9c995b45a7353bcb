// The addition theorem itself, summed at field points: a wave about the old
// origin equals the series of regular waves about the new one with the
// computed A and B, for both waves and both forms (M and N), at translations
// along the axis both ways (theta = 0, pi) and oblique. The waves are built
// here from the standard library's special functions, independently of the
// library's own.
#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/translation/translation.h>

namespace {

namespace tr = gaunt::translation;
using tr::Complex;
using Vector = std::array<Complex, 3>;
using Point = std::array<long double, 3>;

// P_n^m(x) without the Condon-Shortley phase (the standard's assoc_legendre
// has none), also for m < 0.
long double P(int n, int m, long double x) {
    if (std::abs(m) > n) return 0.0L;
    const long double positive = std::assoc_legendre(static_cast<unsigned>(n), static_cast<unsigned>(std::abs(m)), x);
    if (m >= 0) return positive;
    long double ratio = 1.0L;  // (n-|m|)!/(n+|m|)!
    for (int k = n + m + 1; k <= n - m; ++k) ratio /= k;
    return (m % 2 == 0 ? 1.0L : -1.0L) * ratio * positive;
}

Complex Z(int n, long double x, tr::Wave w) {
    const long double j = std::sph_bessel(static_cast<unsigned>(n), x);
    return w == tr::Wave::Regular ? Complex(j, 0.0L) : Complex(j, std::sph_neumann(static_cast<unsigned>(n), x));
}

struct Waves {
    Vector M, N;
};

// M_mn and N_mn at the point r (Cartesian, lengths times k), in Cartesian
// components:
//   M = [i pi e_theta - tau e_phi] z_n e^{im phi},
//   N = e_r n(n+1) P z_n/x e^{im phi} + [tau e_theta + i pi e_phi] (z_(n-1) - n z_n/x) e^{im phi},
// pi = m P/sin theta, tau = [n cos theta P_n^m - (n+m) P_(n-1)^m]/sin theta.
Waves At(int m, int n, const Point& r, tr::Wave w) {
    const long double x = std::hypot(r[0], r[1], r[2]);
    const long double theta = std::acos(r[2] / x), phi = std::atan2(r[1], r[0]);
    const long double ct = std::cos(theta), st = std::sin(theta), cp = std::cos(phi), sp = std::sin(phi);
    const long double p = P(n, m, ct);
    const long double pi = m * p / st, tau = (n * ct * p - (n + m) * P(n - 1, m, ct)) / st;
    const Complex z = Z(n, x, w), dz = Z(n - 1, x, w) - static_cast<long double>(n) * z / x;
    const Complex e = std::polar(1.0L, m * phi), i(0.0L, 1.0L);
    const Point er{st * cp, st * sp, ct}, et{ct * cp, ct * sp, -st}, ep{-sp, cp, 0.0L};
    Waves out;
    for (int k = 0; k < 3; ++k) {
        out.M[k] = (i * pi * et[k] - tau * ep[k]) * z * e;
        out.N[k] =
            (static_cast<long double>(n * (n + 1)) * p * z / x * er[k] + (tau * et[k] + i * pi * ep[k]) * dz) * e;
    }
    return out;
}

long double Size(const Vector& v) { return std::sqrt(std::norm(v[0]) + std::norm(v[1]) + std::norm(v[2])); }

// Sums the series of the matrices' order for the wave (mu, nu) at the point
// r_j about the new origin, the old origin lying at -d from it; returns the
// worst relative residual of the M and the N form.
struct Matrices {
    int N;
    std::vector<tr::Complex> A, B;
};

long double Residual(int mu, int nu, const Matrices& mats, const tr::Displacement& d, tr::Wave w, const Point& rj) {
    const int N = mats.N;
    const auto size = static_cast<std::size_t>(tr::MatrixSize(N));
    const Point dv{d.kd * std::sin(d.theta) * std::cos(d.phi), d.kd * std::sin(d.theta) * std::sin(d.phi),
                   d.kd * std::cos(d.theta)};
    const Point rl{rj[0] + dv[0], rj[1] + dv[1], rj[2] + dv[2]};
    const Waves left = At(mu, nu, rl, w);
    Vector sumM{}, sumN{};
    for (int n = 1; n <= N; ++n)
        for (int m = -n; m <= n; ++m) {
            const std::size_t at = static_cast<std::size_t>(tr::MatrixIndex(n, m)) * size +
                                   static_cast<std::size_t>(tr::MatrixIndex(nu, mu));
            const Waves right = At(m, n, rj, tr::Wave::Regular);
            for (int k = 0; k < 3; ++k) {
                sumM[k] += mats.A[at] * right.M[k] + mats.B[at] * right.N[k];
                sumN[k] += mats.B[at] * right.M[k] + mats.A[at] * right.N[k];
            }
        }
    Vector dM, dN;
    for (int k = 0; k < 3; ++k) {
        dM[k] = sumM[k] - left.M[k];
        dN[k] = sumN[k] - left.N[k];
    }
    return std::max(Size(dM) / Size(left.M), Size(dN) / Size(left.N));
}

constexpr int Order = 25;

// The whole matrices of order 25 by either method.
Matrices Translation(const tr::Displacement& d, tr::Wave w, tr::Method method = tr::Method::Direct) {
    static const tr::Plan plan(Order);
    Matrices out{Order, std::vector<tr::Complex>(plan.Rows() * plan.Columns()),
                 std::vector<tr::Complex>(plan.Rows() * plan.Columns())};
    tr::Options o;
    o.wave = w;
    o.method = method;
    tr::Matrices(plan, {&d, 1}, o, out.A, out.B);
    return out;
}

TEST(AdditionTheorem, HoldsAtFieldPoints) {
    const long double pi = std::numbers::pi_v<long double>;
    struct Case {
        const char* what;
        tr::Displacement d;
        Point rj;
    };
    // |r_j| < kd for the outgoing waves: |r_j|/kd about 0.15, so that the
    // series' tail beyond order 25 lies far below the tolerance.
    const Case cases[] = {
        {"oblique", {3.0L, 1.1L, 0.7L}, {0.2L, -0.25L, 0.3L}},
        {"along +z (theta = 0)", {4.0L, 0.0L, 0.0L}, {-0.35L, 0.2L, 0.3L}},
        {"along -z (theta = pi)", {5.0L, pi, 1.3L}, {0.15L, 0.45L, -0.4L}},
        {"in the equator, phi < 0", {3.5L, pi / 2, -2.0L}, {0.4L, 0.1L, 0.2L}},
    };
    struct Wave {
        int mu, nu;
    };
    for (const Case& c : cases)
        for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular})
            for (tr::Method method : {tr::Method::Direct, tr::Method::Fast}) {
                const Matrices mats = Translation(c.d, w, method);
                for (const Wave& v : {Wave{1, 1}, Wave{-2, 3}, Wave{0, 2}, Wave{4, 5}}) {
                    const long double residual = Residual(v.mu, v.nu, mats, c.d, w, c.rj);
                    EXPECT_LT(residual, 1e-12L) << c.what << (w == tr::Wave::Outgoing ? " outgoing" : " regular")
                                                << (method == tr::Method::Fast ? " fast" : " direct") << " (mu, nu) = ("
                                                << v.mu << ", " << v.nu << ")";
                }
            }
}

// The theorem singles out one direction of d: the matrices of the opposite
// translation leave residuals of order one, so the test above tells the
// conventions apart.
TEST(AdditionTheorem, FailsForTheOppositeDirection) {
    const tr::Displacement d{3.0L, 1.1L, 0.7L};
    const tr::Displacement opposite{3.0L, std::numbers::pi_v<long double> - 1.1L,
                                    0.7L + std::numbers::pi_v<long double>};
    const Point rj{0.35L, -0.4L, 0.55L};
    for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular}) {
        ASSERT_LT(Residual(1, 2, Translation(d, w), d, w, rj), 1e-12L);
        EXPECT_GT(Residual(1, 2, Translation(opposite, w), d, w, rj), 1e-2L);
    }
}

}  // namespace
