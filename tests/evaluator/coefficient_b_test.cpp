// The second coefficient b and its rational companion bhat: worked values,
// selection-rule zeros, bit-for-bit agreement with the exact reference (b's
// rounding checked against its exact square), and the 3j symbols beneath.
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/exact/exact_b.h>
#include <gaunt/exact/exact_gaunt.h>

#include "evaluator_test_support.h"
#include "exact_path_probe.h"
#include "expect_refusal.h"

using gaunt::exact::ExactB;
using gaunt::exact::ExactBHat;
using gaunt::exact::ExactGaunt;
using gaunt::exact::ExactGauntMaxDegree;
using gaunt::exact::ExactRational;
using gaunt::exact::ExactThreeJ;
using gaunt::exact::SignedSquare;

namespace {

namespace cr = gaunt::correctly_rounded;
using evaluatortest::Bits;
using evaluatortest::RoundedBits;

// A negative k would turn into a huge unsigned long in the cast, so callers must keep k >= 0; the
// loop in ThreeJSymbolsBeneath skips the orders that would break this.
mpz_class Factorial(int k) {
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(k));
    return f;
}

std::string Name(const char* f, int M, int n, int mu, int nu, int p) {
    return std::string(f) + "(" + std::to_string(M) + "," + std::to_string(n) + "," + std::to_string(mu) + "," +
           std::to_string(nu) + "," + std::to_string(p) + ")";
}

// Whether |x| is the extended value nearest to sqrt(square): the midpoints to
// both neighbours bracket the root, compared through exact squares.
bool IsNearestRoot(long double x, const mpq_class& square) {
    // The sign is dropped here, so the caller has to check it separately.
    const long double m = std::fabs(x);
    const mpq_class v = ExactRational(m);
    // Squaring keeps the order of non-negative numbers, so two rational comparisons settle the
    // rounding without ever computing an irrational root. The two half-gaps can differ: at m = 1
    // the neighbour below is 2^-64 away and the one above 2^-63.
    const mpq_class below = (v + ExactRational(std::nextafter(m, 0.0L))) / 2;
    const mpq_class above = (v + ExactRational(std::nextafter(m, INFINITY))) / 2;
    // Both bounds are inclusive, so a root exactly on a midpoint is accepted for either neighbour.
    return below * below <= square && square <= above * above;
}

// b and bhat against the reference at one index set: bhat bit for bit, b the
// nearest root of its exact square with the exact sign, zeros +0.
void ExpectAgreement(int M, int n, int mu, int nu, int p) {
    const long double b = cr::CoefficientB(M, n, mu, nu, p);
    const long double bhat = cr::CoefficientBHat(M, n, mu, nu, p);
    const SignedSquare exact = ExactB(M, n, mu, nu, p);
    // bhat is rational, so the reference can round it directly; b is in general a square root and
    // needs the bracket test below.
    ASSERT_EQ(Bits(bhat), RoundedBits(ExactBHat(M, n, mu, nu, p))) << Name("bhat", M, n, mu, nu, p);
    // Zero is settled first, on the bits: the checks below would not notice a -0. ASSERT leaves
    // only this helper, so a caller's loop goes on to its next index set.
    if (exact.sign == 0) {
        ASSERT_EQ(Bits(b), Bits(0.0L)) << Name("b", M, n, mu, nu, p);
        return;
    }
    ASSERT_EQ(b > 0, exact.sign > 0) << Name("b", M, n, mu, nu, p);
    ASSERT_TRUE(IsNearestRoot(b, exact.square)) << Name("b", M, n, mu, nu, p) << " = " << Bits(b);
}

TEST(CoefficientB, WorkedValues) {
    // b(-1,1,1,1,0) = 1/sqrt(2), K = 1 * 8; b(0,1,1,2,1) = 1/3, K = 3 * 12.
    EXPECT_EQ(Bits(cr::CoefficientB(-1, 1, 1, 1, 0)), Bits(std::sqrt(0.5L)));
    // Both cases satisfy bhat = b * sqrt(K): sqrt(8) / sqrt(2) = 2 here, and sqrt(36) / 3 = 2 for
    // the second.
    EXPECT_EQ(Bits(cr::CoefficientBHat(-1, 1, 1, 1, 0)), Bits(2.0L));
    EXPECT_EQ(Bits(cr::CoefficientB(0, 1, 1, 2, 1)), RoundedBits(mpq_class(1, 3)));
    EXPECT_EQ(Bits(cr::CoefficientBHat(0, 1, 1, 2, 1)), Bits(2.0L));
    EXPECT_EQ(ExactBHat(-1, 1, 1, 1, 0), 2);
    // The reference holds b as a sign and a square, hence (1/3)^2 = 1/9.
    EXPECT_EQ(ExactB(0, 1, 1, 2, 1).square, mpq_class(1, 9));
}

TEST(CoefficientB, ZerosArePositive) {
    struct Case {
        int M, n, mu, nu, p;
        const char* why;
    };
    const Case cases[] = {
        {0, 1, 1, 1, 2, "p+1 = n+nu+1 outside the triangle"},
        {0, 1, 1, 2, 2, "n+nu+p odd"},
        {0, 5, 0, 1, 3, "p below |n-nu|"},
        {2, 2, 2, 2, 2, "|M+mu| = 4 above p+1"},
        {0, 3, 0, 3, 4, "M = mu = 0: (n nu p+1; 0 0 0) vanishes with n+nu+p+1 odd"},
        {1, 3, 0, 1, 0, "p and p+1 below |n-nu|, n+nu+p even"},
        {0, 3, 0, 4, -1, "p negative"},
        {2, 1000, -1, 1000, INT_MIN, "p = INT_MIN"},
        {2, 1000, -1, 1000, INT_MAX, "p = INT_MAX"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(cr::CoefficientB(c.M, c.n, c.mu, c.nu, c.p)), Bits(0.0L)) << c.why;
        EXPECT_EQ(Bits(cr::CoefficientBHat(c.M, c.n, c.mu, c.nu, c.p)), Bits(0.0L)) << c.why;
        // The reference is asked only for p >= 0 and n within its degree limit, which leaves out
        // the p = -1 row and both INT rows. Testing n alone is enough because the rows of large nu
        // have an equally large n; a new row with only nu large would need its own test.
        if (c.p >= 0 && c.n <= ExactGauntMaxDegree) { EXPECT_EQ(ExactB(c.M, c.n, c.mu, c.nu, c.p).sign, 0) << c.why; }
    }
}

// Every index set of degrees up to 7, and spot values up to degree 400,
// on the bounded path and with the exact path forced.
TEST(CoefficientB, AgreesWithTheExactReference) {
    // p starts at 0 and runs one past n+nu, in both parities, so the zeros below, above and
    // between the admissible degrees are compared too.
    for (int n = 0; n <= 7; ++n)
        for (int nu = 0; nu <= 7; ++nu)
            for (int M = -n; M <= n; ++M)
                for (int mu = -nu; mu <= nu; ++mu)
                    for (int p = 0; p <= n + nu + 1; ++p) ExpectAgreement(M, n, mu, nu, p);
    struct Case {
        int M, n, mu, nu, p;
    };
    const Case wide[] = {{-20, 40, 13, 33, 41}, {7, 60, -60, 61, 83},       {-45, 90, 44, 100, 60},
                         {0, 120, 1, 121, 201}, {-250, 400, 301, 350, 300}, {17, 300, -2, 5, 297}};
    for (const Case& c : wide) {
        // A zero here would reduce the comparison to +0 against +0, so each wide case must first
        // prove to be nonzero.
        ASSERT_NE(ExactB(c.M, c.n, c.mu, c.nu, c.p).sign, 0) << Name("b", c.M, c.n, c.mu, c.nu, c.p);
        ExpectAgreement(c.M, c.n, c.mu, c.nu, c.p);
        // Declared after the first comparison and destroyed at the end of the iteration, so the
        // next case starts on the bounded path again.
        cr::probe::ForceExactPath force;
        ExpectAgreement(c.M, c.n, c.mu, c.nu, c.p);
    }
}

TEST(CoefficientB, FamilyHoldsEveryDegree) {
    struct Case {
        int M, n, mu, nu;
        std::size_t size;
    };
    // The sizes are min(n, nu, (n+nu+1-|M+mu|)/2) + 1, with whole-number division: the order is
    // limited by p+1, not by p. The first case shows it: min(1, 1, (3-1)/2) + 1 = 2, so p = 0 is
    // kept although |M+mu| = 1.
    for (const Case& c : {Case{0, 1, 1, 1, 2}, Case{3, 9, -2, 4, 5}, Case{-5, 30, 7, 25, 26}, Case{6, 6, 6, 6, 1}}) {
        const std::vector<long double> family = cr::FamilyBHat(c.M, c.n, c.mu, c.nu);
        ASSERT_EQ(family.size(), c.size);
        // q = 0 means p = n+nu, where p+1 lies outside the triangle, so a family starts with a
        // zero.
        EXPECT_EQ(Bits(family[0]), Bits(0.0L));
        for (std::size_t q = 0; q < family.size(); ++q) {
            const int p = c.n + c.nu - 2 * static_cast<int>(q);
            EXPECT_EQ(Bits(family[q]), Bits(cr::CoefficientBHat(c.M, c.n, c.mu, c.nu, p)))
                << Name("bhat", c.M, c.n, c.mu, c.nu, p);
        }
    }
}

// The 3j symbols of the reference: known values, and a rebuilt from them
// equals the established exact a, so b's definition rests on checked symbols.
TEST(CoefficientB, ThreeJSymbolsBeneath) {
    struct Known {
        int j1, j2, j3, m1, m2, m3, sign;
        mpq_class square;
    };
    const Known known[] = {
        {1, 1, 0, 0, 0, 0, -1, mpq_class(1, 3)},
        {1, 1, 2, 1, -1, 0, 1, mpq_class(1, 30)},
        {2, 2, 2, 0, 0, 0, -1, mpq_class(2, 35)},
        {1, 1, 1, 0, 0, 0, 0, 0},
    };
    for (const Known& k : known) {
        const SignedSquare s = ExactThreeJ(k.j1, k.j2, k.j3, k.m1, k.m2, k.m3);
        EXPECT_EQ(s.sign, k.sign);
        EXPECT_EQ(s.square, k.square);
    }
    for (int n = 0; n <= 5; ++n)
        for (int nu = 0; nu <= 5; ++nu)
            for (int m = -n; m <= n; ++m)
                for (int mu = -nu; mu <= nu; ++mu)
                    for (int p = std::abs(n - nu); p <= n + nu; p += 2) {
                        // Beyond this order the 3j symbol does not exist, and p-m-mu or p+m+mu
                        // would reach Factorial as a negative number.
                        if (std::abs(m + mu) > p) continue;
                        const SignedSquare zero = ExactThreeJ(n, nu, p, 0, 0, 0);
                        const SignedSquare orders = ExactThreeJ(n, nu, p, m, mu, -m - mu);
                        mpq_class ratio(Factorial(n + m) * Factorial(nu + mu) * Factorial(p - m - mu),
                                        Factorial(n - m) * Factorial(nu - mu) * Factorial(p + m + mu));
                        // The two-integer constructor does not reduce the fraction, and GMP's
                        // rational arithmetic and comparison expect reduced operands.
                        ratio.canonicalize();
                        // Comparing squares keeps everything rational. For m = 1, n = 1, mu = -1,
                        // nu = 1, p = 0 the ratio is 1 and both squared symbols are 1/3, which
                        // gives 1/9 for a = -1/3.
                        const mpq_class square = (2 * p + 1) * (2 * p + 1) * ratio * zero.square * orders.square;
                        const mpq_class a = ExactGaunt(m, n, mu, nu, p);
                        EXPECT_EQ(a * a, square) << Name("a", m, n, mu, nu, p);
                        // The square loses the sign, so it is compared on its own. Testing the
                        // remainder against 0 also works for negative m+mu, where an odd sum
                        // leaves -1.
                        EXPECT_EQ(sgn(a), ((m + mu) % 2 == 0 ? 1 : -1) * zero.sign * orders.sign)
                            << Name("a", m, n, mu, nu, p);
                    }
}

TEST(CoefficientB, RefusesLikeCoefficient) {
    for (auto f : {&cr::CoefficientB, &cr::CoefficientBHat}) {
        cli_test::ExpectRefusal<cr::InvalidIndices>([&] { f(4, 3, 0, 3, 0); }, {"m = 4", "n = 3"});
        cli_test::ExpectRefusal<cr::InvalidIndices>([&] { f(0, -1, 0, 3, 0); }, {"n = -1", "negative"});
        cli_test::ExpectRefusal<cr::DegreeTooLarge>([&] { f(0, 1001, 0, 3, 0); }, {"n = 1001", "1000"});
    }
    // The message names the whole family, with the letter p in place of the value 1 passed here.
    cli_test::ExpectRefusal<cr::InvalidIndices>([] { cr::CoefficientB(0, 3, -5, 4, 1); },
                                                {"coefficient b(0,3,-5,4,p)"});
    cli_test::ExpectRefusal<cr::InvalidIndices>([] { cr::FamilyBHat(0, 3, -5, 4); }, {"bhat(0,3,-5,4,p)", "mu = -5"});
}

}  // namespace
