// The evaluator's families really are the expansion of a product of two
// associated Legendre functions: each coefficient is projected exactly out of
// the product by polynomial algebra over the rationals, rounded, and compared
// bit for bit. Nothing here uses 3j symbols or Racah sums.
//
// For k >= 0, P_l^k(x) = (1-x^2)^(k/2) d^k/dx^k P_l(x) and
// P_l^(-k) = (-1)^k (l-k)!/(l+k)! P_l^k. With M = m+mu and K = |M|, the P_p^M
// of one K are orthogonal on [-1, 1], and
//   integral of (P_p^K)^2 = 2/(2p+1) (p+K)!/(p-K)!,
// so a(m,n,mu,nu,p) = integral(P_n^m P_nu^mu P_p^K) / that norm, divided by the
// factor that turns P_p^K into P_p^M. The integrand is (1-x^2)^e times a
// polynomial with e = (|m|+|mu|+K)/2 a whole number, so the integral is exact.
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/evaluator/correctly_rounded.h>
#include "evaluator_test_support.h"
#include "legendre_polynomials.h"

namespace {

using namespace legendre_test;

// a(m,n,mu,nu,n+nu-2q) for q = 0 .. lastQ, exactly.
std::vector<mpq_class> ProjectedFamily(int m, int n, int mu, int nu, int lastQ) {
    const std::vector<Polynomial> legendre = LegendrePolynomials(n + nu);
    const int K = std::abs(m + mu);
    Polynomial integrand = Multiply(AssociatedLegendrePart(legendre, n, m), AssociatedLegendrePart(legendre, nu, mu));
    for (int e = 0; e < (std::abs(m) + std::abs(mu) + K) / 2; ++e)
        integrand = Multiply(integrand, Polynomial{1, 0, -1});

    // moment[j] = integral over [-1, 1] of integrand(x) x^j.
    std::vector<mpq_class> moment(static_cast<std::size_t>(n + nu) + 1);
    for (std::size_t j = 0; j < moment.size(); ++j)
        for (std::size_t i = 0; i < integrand.size(); ++i)
            if ((i + j) % 2 == 0) moment[j] += integrand[i] * mpq_class(2, static_cast<unsigned long>(i + j + 1));

    std::vector<mpq_class> family;
    for (int q = 0; q <= lastQ; ++q) {
        const int p = n + nu - 2 * q;
        const Polynomial part = Derivative(legendre[p], K);
        mpq_class overlap = 0;
        for (std::size_t j = 0; j < part.size(); ++j) overlap += part[j] * moment[j];
        const mpq_class norm = mpq_class(2, 2 * p + 1) * Factorial(p + K) / Factorial(p - K);
        family.push_back(overlap / norm / OrderFactor(p, m + mu));
    }
    return family;
}

TEST(LegendreExpansion, FamiliesAreTheProjectionsOfTheProduct) {
    struct Case {
        int m, n, mu, nu;
    };
    const Case cases[] = {
        {0, 60, 0, 60},    {-17, 60, 23, 45}, {30, 41, -30, 60}, {-60, 60, -60, 60},
        {12, 60, -60, 60}, {-5, 33, -40, 58}, {60, 60, 60, 60},  {3, 5, -2, 4},  // the last one holds an exact zero
    };
    for (const Case& c : cases) {
        const std::vector<long double> family = gaunt::correctly_rounded::Family(c.m, c.n, c.mu, c.nu);
        const std::vector<mpq_class> exact = ProjectedFamily(c.m, c.n, c.mu, c.nu, static_cast<int>(family.size()) - 1);
        for (std::size_t q = 0; q < family.size(); ++q)
            EXPECT_EQ(evaluatortest::Bits(family[q]), evaluatortest::RoundedBits(exact[q]))
                << evaluatortest::Indices(c.m, c.n, c.mu, c.nu, c.n + c.nu - 2 * static_cast<int>(q));
    }
}

}  // namespace
