// The exact coefficients really expand a product of two associated Legendre
// functions: checked as an identity of polynomials with rational
// coefficients, independently of how the coefficients are computed.
//
// For order k >= 0, P_l^k(x) = (1-x^2)^(k/2) * d^k/dx^k P_l(x), and
// P_l^(-k) = (-1)^k (l-k)!/(l+k)! P_l^k. With M = m+mu the product
// P_n^m P_nu^mu carries (1-x^2)^((|m|+|mu|)/2) and every P_p^M carries
// (1-x^2)^(|M|/2); |m|+|mu|-|M| is even, so after dividing both sides by
// (1-x^2)^(|M|/2) the identity is one between polynomials. (A Condon-Shortley
// phase (-1)^k would multiply both sides by the same sign.)
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "exact_gaunt.h"

namespace {

using Polynomial = std::vector<mpq_class>;  // coefficient of x^i at index i

Polynomial Add(const Polynomial& a, const Polynomial& b) {
    Polynomial sum(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i) sum[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i) sum[i] += b[i];
    return sum;
}

Polynomial Scale(const Polynomial& a, const mpq_class& factor) {
    Polynomial scaled(a);
    for (mpq_class& c : scaled) c *= factor;
    return scaled;
}

Polynomial Multiply(const Polynomial& a, const Polynomial& b) {
    if (a.empty() || b.empty()) return {};
    Polynomial product(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) product[i + j] += a[i] * b[j];
    return product;
}

Polynomial Derivative(const Polynomial& a) {
    if (a.size() <= 1) return {};
    Polynomial d(a.size() - 1);
    for (std::size_t i = 1; i < a.size(); ++i) d[i - 1] = a[i] * static_cast<long>(i);
    return d;
}

bool IsZero(const Polynomial& a) {
    for (const mpq_class& c : a)
        if (c != 0) return false;
    return true;
}

// Legendre polynomials by Bonnet's recursion (l+1) P_(l+1) = (2l+1) x P_l - l P_(l-1).
Polynomial Legendre(int l) {
    Polynomial previous{1}, current{0, 1};
    if (l == 0) return previous;
    for (int k = 1; k < l; ++k) {
        const Polynomial next = Add(Scale(Multiply(Polynomial{0, 1}, current), mpq_class(2 * k + 1, k + 1)),
                                    Scale(previous, mpq_class(-k, k + 1)));
        previous = current;
        current = next;
    }
    return current;
}

mpq_class Factorial(int k) {
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(k));
    return mpq_class(f);
}

// P_l^k divided by (1-x^2)^(|k|/2).
Polynomial AssociatedLegendrePart(int l, int k) {
    Polynomial part = Legendre(l);
    const int order = std::abs(k);
    for (int i = 0; i < order; ++i) part = Derivative(part);
    if (k < 0) {
        const mpq_class sign = order % 2 == 0 ? 1 : -1;
        part = Scale(part, sign * Factorial(l - order) / Factorial(l + order));
    }
    return part;
}

TEST(ExactGaunt, ExpandsProductsOfAssociatedLegendreFunctions) {
    const Polynomial oneMinusXSquared{1, 0, -1};
    int nonTrivial = 0;
    for (int n = 0; n <= 5; ++n)
        for (int nu = 0; nu <= 5; ++nu)
            for (int m = -n; m <= n; ++m)
                for (int mu = -nu; mu <= nu; ++mu) {
                    const int M = m + mu;
                    Polynomial lhs = Multiply(AssociatedLegendrePart(n, m), AssociatedLegendrePart(nu, mu));
                    for (int j = 0; j < (std::abs(m) + std::abs(mu) - std::abs(M)) / 2; ++j)
                        lhs = Multiply(lhs, oneMinusXSquared);

                    Polynomial rhs;
                    for (int p = 0; p <= n + nu; ++p) {
                        const mpq_class a = ExactGaunt(m, n, mu, nu, p);
                        if (a != 0) rhs = Add(rhs, Scale(AssociatedLegendrePart(p, M), a));
                    }
                    ASSERT_TRUE(IsZero(Add(lhs, Scale(rhs, -1))))
                        << "expansion fails for m=" << m << " n=" << n << " mu=" << mu << " nu=" << nu;
                    if (!IsZero(lhs)) ++nonTrivial;
                }
    // Every pair of functions with |m| <= n, |mu| <= nu is a non-zero polynomial
    // product, so no case may pass by both sides vanishing.
    EXPECT_EQ(nonTrivial, 36 * 36);
}

}  // namespace
