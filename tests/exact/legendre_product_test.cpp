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

#include <gaunt/exact/exact_gaunt.h>
#include "legendre_polynomials.h"

using gaunt::exact::ExactGaunt;

namespace {

using namespace legendre_test;

bool IsZero(const Polynomial& a) {
    for (const mpq_class& c : a)
        if (c != 0) return false;
    return true;
}

TEST(ExactGaunt, ExpandsProductsOfAssociatedLegendreFunctions) {
    const Polynomial oneMinusXSquared{1, 0, -1};
    const std::vector<Polynomial> legendre = LegendrePolynomials(10);
    int nonTrivial = 0;
    for (int n = 0; n <= 5; ++n)
        for (int nu = 0; nu <= 5; ++nu)
            for (int m = -n; m <= n; ++m)
                for (int mu = -nu; mu <= nu; ++mu) {
                    const int M = m + mu;
                    Polynomial lhs =
                        Multiply(AssociatedLegendrePart(legendre, n, m), AssociatedLegendrePart(legendre, nu, mu));
                    for (int j = 0; j < (std::abs(m) + std::abs(mu) - std::abs(M)) / 2; ++j)
                        lhs = Multiply(lhs, oneMinusXSquared);

                    Polynomial rhs;
                    for (int p = 0; p <= n + nu; ++p) {
                        const mpq_class a = ExactGaunt(m, n, mu, nu, p);
                        if (a != 0) rhs = Add(rhs, Scale(AssociatedLegendrePart(legendre, p, M), a));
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
