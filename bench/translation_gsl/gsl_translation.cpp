// A yardstick process for the translation library: the whole matrix pair
// A, B of one translation at order N (plain normalisation), computed the
// straightforward way a double-precision scattering code does it. Every
// term of every coefficient takes its Gaunt coefficients from GSL's 3j
// symbols and factorials from lgamma, its radial function from GSL's
// spherical Bessel functions and its angular one from GSL's associated
// Legendre functions, each called afresh. Nothing is scaled, so the process
// shows where double precision leaves its range: it counts the coefficients
// whose real or imaginary part is not finite.
//
//   bench_gsl_translation N [KD THETA PHI] [--regular] [--stride S]
//   bench_gsl_translation --element m n mu nu KD THETA PHI [--regular]
//
// The first form prints one line
//   N <N> coefficients <C> nonfinite <F> checksum <sum of |A|+|B| over the finite ones>
// (KD THETA PHI default to 5 1.5 0.4375). --stride S computes only the
// columns (mu, nu) whose index is a multiple of S, for a count of the
// non-finite coefficients at orders where the whole matrix would take hours;
// the line then says how many coefficients it holds. The second form prints
// one pair A, B with 17 significant digits. Outgoing waves (spherical Hankel
// functions of the first kind) unless --regular (spherical Bessel j).
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gsl/gsl_errno.h>
#include <gsl/gsl_sf_bessel.h>
#include <gsl/gsl_sf_coupling.h>
#include <gsl/gsl_sf_legendre.h>

namespace {

using Complex = std::complex<double>;

double Sign(int k) { return (k % 2 == 0) ? 1.0 : -1.0; }

double LnFactorial(int k) { return std::lgamma(k + 1.0); }

// (j1 j2 j3; m1 m2 m3) from GSL, which takes twice the arguments.
double ThreeJ(int j1, int j2, int j3, int m1, int m2, int m3) {
    return gsl_sf_coupling_3j(2 * j1, 2 * j2, 2 * j3, 2 * m1, 2 * m2, 2 * m3);
}

// a(m,n,mu,nu,p): P_n^m P_nu^mu = sum_p a P_p^(m+mu).
double GauntA(int m, int n, int mu, int nu, int p) {
    const int M = m + mu;
    if (std::abs(M) > p) return 0.0;
    const double ln = LnFactorial(n + m) + LnFactorial(nu + mu) + LnFactorial(p - M) - LnFactorial(n - m) -
                      LnFactorial(nu - mu) - LnFactorial(p + M);
    return Sign(M) * (2 * p + 1) * std::exp(0.5 * ln) * ThreeJ(n, nu, p, 0, 0, 0) * ThreeJ(n, nu, p, m, mu, -M);
}

// b(m,n,mu,nu,p), the second coefficient, with the 3j symbol of degree p+1.
double GauntB(int m, int n, int mu, int nu, int p) {
    const int M = m + mu;
    if (std::abs(M) > p + 1) return 0.0;
    const double ln = LnFactorial(n + m) + LnFactorial(nu + mu) + LnFactorial(p + 1 - M) - LnFactorial(n - m) -
                      LnFactorial(nu - mu) - LnFactorial(p + 1 + M);
    return Sign(M) * (2 * p + 3) * std::exp(0.5 * ln) * ThreeJ(n, nu, p, 0, 0, 0) * ThreeJ(n, nu, p + 1, m, mu, -M);
}

// P_p^s(x) without the Condon-Shortley phase (GSL includes it), negative
// orders by P_p^-s = (-1)^s (p-s)!/(p+s)! P_p^s.
double Legendre(int p, int s, double x) {
    const int a = std::abs(s);
    if (a > p) return 0.0;
    const double plain = Sign(a) * gsl_sf_legendre_Plm(p, a, x);
    if (s >= 0) return plain;
    return Sign(a) * std::exp(LnFactorial(p - a) - LnFactorial(p + a)) * plain;
}

// z_p(kd): j_p, or h_p^(1) = j_p + i y_p for outgoing waves.
Complex Radial(int p, double kd, bool regular) {
    const double j = gsl_sf_bessel_jl(p, kd);
    if (regular) return {j, 0.0};
    return {j, gsl_sf_bessel_yl(p, kd)};
}

struct Translation {
    double kd, theta, phi;
    bool regular;
};

// A_mn^{mu nu} and B_mn^{mu nu} as finite sums over q (p = n + nu - 2q).
void Pair(int m, int n, int mu, int nu, const Translation& t, Complex& A, Complex& B) {
    const int s = mu - m;
    const double x = std::cos(t.theta);
    const double front = (2 * n + 1) / (2.0 * n * (n + 1));
    const int qA = std::min({n, nu, (n + nu - std::abs(m - mu)) / 2});
    const int qB = std::min({n, nu, (n + nu + 1 - std::abs(m - mu)) / 2});
    A = 0.0;
    for (int q = 0; q <= qA; ++q) {
        const int p = n + nu - 2 * q;
        const double factor = n * (n + 1) + nu * (nu + 1) - p * (p + 1);
        const double tilde = Sign(m + n + q) * front * factor * GauntA(-m, n, mu, nu, p);
        A += tilde * Radial(p, t.kd, t.regular) * Legendre(p, s, x);
    }
    B = 0.0;
    for (int q = 1; q <= qB; ++q) {
        const int p = n + nu - 2 * q;
        const double root = std::sqrt(double((p + 1) * (p + 1) - (n - nu) * (n - nu)) *
                                      double((n + nu + 1) * (n + nu + 1) - (p + 1) * (p + 1)));
        const Complex tilde(0.0, Sign(m + n + q + 1) * front * root * GauntB(-m, n, mu, nu, p));
        B += tilde * Radial(p + 1, t.kd, t.regular) * Legendre(p + 1, s, x);
    }
    const Complex turn = std::polar(1.0, s * t.phi);
    A *= turn;
    B *= turn;
}

bool Finite(const Complex& z) { return std::isfinite(z.real()) && std::isfinite(z.imag()); }

int Usage() {
    std::fprintf(stderr,
                 "usage: bench_gsl_translation N [KD THETA PHI] [--regular] [--stride S]\n"
                 "       bench_gsl_translation --element m n mu nu KD THETA PHI [--regular]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Range errors are what this program counts, not reasons to stop.
    gsl_set_error_handler_off();
    Translation t{5.0, 1.5, 0.4375, false};
    int stride = 1;
    bool element = false;
    std::string positional[7];
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--regular") == 0) {
            t.regular = true;
        } else if (std::strcmp(argv[i], "--element") == 0) {
            element = true;
        } else if (std::strcmp(argv[i], "--stride") == 0 && i + 1 < argc) {
            stride = std::atoi(argv[++i]);
            if (stride < 1) return Usage();
        } else if (count < 7) {
            positional[count++] = argv[i];
        } else {
            return Usage();
        }
    }
    if (element) {
        if (count != 7) return Usage();
        const int m = std::atoi(positional[0].c_str()), n = std::atoi(positional[1].c_str());
        const int mu = std::atoi(positional[2].c_str()), nu = std::atoi(positional[3].c_str());
        t.kd = std::atof(positional[4].c_str());
        t.theta = std::atof(positional[5].c_str());
        t.phi = std::atof(positional[6].c_str());
        if (n < 1 || nu < 1 || std::abs(m) > n || std::abs(mu) > nu) return Usage();
        Complex A, B;
        Pair(m, n, mu, nu, t, A, B);
        std::printf("A %.17g %.17g\nB %.17g %.17g\n", A.real(), A.imag(), B.real(), B.imag());
        return 0;
    }
    if (count != 1 && count != 4) return Usage();
    const int N = std::atoi(positional[0].c_str());
    if (N < 1) return Usage();
    if (count == 4) {
        t.kd = std::atof(positional[1].c_str());
        t.theta = std::atof(positional[2].c_str());
        t.phi = std::atof(positional[3].c_str());
    }
    long coefficients = 0, nonfinite = 0;
    double checksum = 0.0;
    // Rows (n, m) and columns (nu, mu) in the order of the index n(n+1)+m-1.
    for (int n = 1; n <= N; ++n)
        for (int m = -n; m <= n; ++m)
            for (int nu = 1; nu <= N; ++nu)
                for (int mu = -nu; mu <= nu; ++mu) {
                    if ((nu * (nu + 1) + mu - 1) % stride != 0) continue;
                    Complex A, B;
                    Pair(m, n, mu, nu, t, A, B);
                    for (const Complex& z : {A, B}) {
                        ++coefficients;
                        if (Finite(z))
                            checksum += std::abs(z);
                        else
                            ++nonfinite;
                    }
                }
    std::printf("N %d coefficients %ld nonfinite %ld checksum %.17g\n", N, coefficients, nonfinite, checksum);
    return 0;
}
