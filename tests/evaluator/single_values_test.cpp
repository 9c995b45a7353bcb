// Single coefficients and families: known exact values, exact zeros and
// ties, the ends of the degree range, and the refusals.
#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/evaluator/correctly_rounded.h>
#include "evaluator_test_support.h"
#include <gaunt/exact/exact_gaunt.h>
#include "exact_path_probe.h"
#include "expect_refusal.h"

using gaunt::exact::ExactGaunt;
using gaunt::exact::ExactRational;

namespace {

namespace cr = gaunt::correctly_rounded;
using evaluatortest::Bits;
using evaluatortest::Indices;
using evaluatortest::RoundedBits;

mpz_class Factorial(unsigned long k) {
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), k);
    return f;
}

mpz_class Binomial(unsigned long n, unsigned long k) {
    mpz_class b;
    mpz_bin_uiui(b.get_mpz_t(), n, k);
    return b;
}

struct Known {
    int m, n, mu, nu, p;
    mpq_class exact;
};

TEST(CorrectlyRounded, KnownExactValues) {
    const Known cases[] = {
        // The window's recursion shows 6.8649603085E-007 here: 6 of 11 digits.
        {0, 20, 10, 10, 10, mpq_class("323/470505135")},
        {0, 1, 0, 1, 0, mpq_class("1/3")},
        {0, 1, 0, 1, 2, mpq_class("2/3")},
        {1, 1, -1, 1, 0, mpq_class("-1/3")},
        {0, 2, 0, 2, 4, mpq_class("18/35")},
        {-1, 4, -3, 7, 5, mpq_class("1/17")},
        {0, 20, 0, 20, 0, mpq_class("1/41")},
        {-3, 7, 2, 5, 4, mpq_class("86/2431")},
        {-4, 6, -3, 5, 7, mpq_class("105/323")},
        {0, 0, 0, 0, 0, mpq_class(1)},
        {0, 0, 5, 9, 9, mpq_class(1)},
        // P_n^-n P_nu^-nu = C(n+nu, n) P_(n+nu)^-(n+nu), the largest values at
        // the largest degrees ...
        {-1000, 1000, -1000, 1000, 2000, mpq_class(Binomial(2000, 1000))},
        // ... and P_n^n P_n^n = (2n)!^3 / (n!^2 (4n)!) P_2n^2n, among the smallest.
        {1000, 1000, 1000, 1000, 2000,
         mpq_class(Factorial(2000) * Factorial(2000) * Factorial(2000),
                   Factorial(1000) * Factorial(1000) * Factorial(4000))},
    };
    for (const Known& c : cases) {
        mpq_class exact = c.exact;
        exact.canonicalize();
        EXPECT_EQ(Bits(cr::Coefficient(c.m, c.n, c.mu, c.nu, c.p)), RoundedBits(exact))
            << Indices(c.m, c.n, c.mu, c.nu, c.p);
    }
}

// Where the window's recursion goes wrong, and at wide Racah sums (degree
// 500, the exact reference's limit), against the exact reference.
TEST(CorrectlyRounded, AgreesWithTheExactReferenceWhereTheRecursionFails) {
    struct Case {
        int m, n, mu, nu, p;
    };
    const Case cases[] = {
        {0, 40, 20, 20, 20},   // +6.49e-13; the recursion gives -7.63e-7
        {3, 80, -55, 55, 53},  // the recursion has the wrong sign
        {7, 500, -3, 500, 600}, {-250, 500, 499, 500, 250}, {0, 500, 0, 500, 0}, {-123, 321, 45, 444, 333},
    };
    for (const Case& c : cases) {
        const mpq_class exact = ExactGaunt(c.m, c.n, c.mu, c.nu, c.p);
        ASSERT_NE(exact, 0) << Indices(c.m, c.n, c.mu, c.nu, c.p);
        const long double value = cr::Coefficient(c.m, c.n, c.mu, c.nu, c.p);
        EXPECT_EQ(Bits(value), RoundedBits(exact)) << Indices(c.m, c.n, c.mu, c.nu, c.p);
        EXPECT_EQ(value > 0, exact > 0) << Indices(c.m, c.n, c.mu, c.nu, c.p);
    }
}

// Zeros are +0, whether the expansion has no such term or the Racah sum
// cancels exactly inside the admissible range.
TEST(CorrectlyRounded, ZerosArePositive) {
    struct Case {
        int m, n, mu, nu, p;
        const char* why;
    };
    const Case cases[] = {
        {3, 5, -2, 4, 5, "accidental zero inside the range (the recursion shows -4.9e-18)"},
        {0, 1, 0, 1, 1, "n+nu-p odd"},
        {1, 1, 1, 1, 0, "p below |m+mu|"},
        {0, 7, 0, 2, 3, "p below |n-nu|"},
        {0, 3, 0, 4, 9, "p above n+nu"},
        {0, 3, 0, 4, -1, "p negative"},
        {0, 3, 0, 3, -2, "p negative, parity even"},
        {2, 1000, -1, 1000, INT_MIN, "p = INT_MIN"},
        {2, 1000, -1, 1000, INT_MAX, "p = INT_MAX"},
    };
    const std::string positiveZero = Bits(0.0L);
    for (const Case& c : cases) EXPECT_EQ(Bits(cr::Coefficient(c.m, c.n, c.mu, c.nu, c.p)), positiveZero) << c.why;
    EXPECT_EQ(ExactGaunt(3, 5, -2, 4, 5), 0);
}

// a(m,n,-m,n,0) = (-1)^m / (2n+1): every order up to degree 60, and orders at
// the largest degree.
TEST(CorrectlyRounded, LowestDegreeOfOppositeOrders) {
    for (int n = 0; n <= 60; ++n)
        for (int m = -n; m <= n; ++m)
            ASSERT_EQ(Bits(cr::Coefficient(m, n, -m, n, 0)), RoundedBits(mpq_class(m % 2 == 0 ? 1 : -1, 2 * n + 1)))
                << Indices(m, n, -m, n, 0);
    for (int m : {-1000, -999, -500, -1, 0, 1, 333, 1000})
        EXPECT_EQ(Bits(cr::Coefficient(m, cr::MaxDegree, -m, cr::MaxDegree, 0)),
                  RoundedBits(mpq_class(m % 2 == 0 ? 1 : -1, 2 * cr::MaxDegree + 1)))
            << Indices(m, cr::MaxDegree, -m, cr::MaxDegree, 0);
}

// C(n+nu, n) = a(-n,n,-nu,nu,n+nu) whose odd part has 65 bits lies exactly
// halfway between two extended values: the error bound can never decide it,
// and the exact path rounds to the even neighbour, down or up.
TEST(CorrectlyRounded, ExactTiesGoToTheEvenNeighbour) {
    struct Case {
        int n, nu;
        bool roundsUp;
    };
    for (const Case c : {Case{10, 384, false}, Case{10, 385, true}, Case{11, 272, true}}) {
        const mpz_class value = Binomial(static_cast<unsigned long>(c.n + c.nu), static_cast<unsigned long>(c.n));
        const mp_bitcnt_t twos = mpz_scan1(value.get_mpz_t(), 0);
        const mpz_class odd = value >> twos;
        ASSERT_EQ(mpz_sizeinbase(odd.get_mpz_t(), 2), 65u) << "C(" << c.n + c.nu << "," << c.n << ") is no tie";
        // Truncated to 64 bits, the significand is odd exactly when ties to even rounds up.
        ASSERT_EQ(mpz_tstbit(odd.get_mpz_t(), 1) == 1, c.roundsUp);

        const std::uint64_t exactBefore = cr::probe::ExactPathCount();
        const long double rounded = cr::Coefficient(-c.n, c.n, -c.nu, c.nu, c.n + c.nu);
        EXPECT_EQ(Bits(rounded), RoundedBits(mpq_class(value))) << Indices(-c.n, c.n, -c.nu, c.nu, c.n + c.nu);
        EXPECT_EQ(cr::probe::ExactPathCount(), exactBefore + 1);
        EXPECT_EQ(ExactRational(rounded) > value, c.roundsUp);
    }
}

// The exact path, forced for every value, agrees bit for bit with the
// bounded path (families with negative orders, wide sums, exact zeros).
TEST(CorrectlyRounded, ForcedExactPathGivesTheSameValues) {
    struct Case {
        int m, n, mu, nu;
    };
    for (const Case c : {Case{3, 5, -2, 4}, Case{-7, 12, 9, 20}, Case{0, 40, 20, 20}, Case{3, 80, -55, 55},
                         Case{-250, 500, 499, 500}, Case{17, 1000, -900, 950}}) {
        const std::vector<long double> bounded = cr::Family(c.m, c.n, c.mu, c.nu);
        std::vector<long double> exact;
        std::uint64_t exactPathValues = 0;
        {
            cr::probe::ForceExactPath force;
            const std::uint64_t before = cr::probe::ExactPathCount();
            exact = cr::Family(c.m, c.n, c.mu, c.nu);
            exactPathValues = cr::probe::ExactPathCount() - before;
        }
        ASSERT_EQ(exact.size(), bounded.size());
        std::uint64_t nonZero = 0;
        for (std::size_t q = 0; q < exact.size(); ++q) {
            EXPECT_EQ(Bits(exact[q]), Bits(bounded[q]))
                << Indices(c.m, c.n, c.mu, c.nu, c.n + c.nu - 2 * static_cast<int>(q));
            if (exact[q] != 0) ++nonZero;
        }
        EXPECT_EQ(exactPathValues, nonZero);
    }
}

// A family holds q = 0 .. min(n, nu, (n+nu-|m+mu|)/2), each value the single
// coefficient of its degree n+nu-2q.
TEST(CorrectlyRounded, FamilyHoldsEveryDegreeOfTheExpansion) {
    struct Case {
        int m, n, mu, nu;
        std::size_t size;
    };
    const Case cases[] = {
        {0, 0, 0, 0, 1}, {2, 2, 1, 1, 1},   {0, 5, 0, 3, 4},          {-3, 9, 1, 4, 5},
        {4, 9, 4, 9, 6}, {-2, 7, -5, 6, 4}, {0, 1000, 0, 1000, 1001},
    };
    for (const Case& c : cases) {
        const std::vector<long double> family = cr::Family(c.m, c.n, c.mu, c.nu);
        ASSERT_EQ(family.size(), c.size) << Indices(c.m, c.n, c.mu, c.nu, 0);
        for (std::size_t q = 0; q < family.size(); q += 1 + family.size() / 8) {
            const int p = c.n + c.nu - 2 * static_cast<int>(q);
            EXPECT_EQ(Bits(family[q]), Bits(cr::Coefficient(c.m, c.n, c.mu, c.nu, p)))
                << Indices(c.m, c.n, c.mu, c.nu, p);
        }
    }
}

// Both the single value and the family of the indices are refused.
template <class Refusal>
void ExpectRefusal(int m, int n, int mu, int nu, const std::vector<std::string>& named) {
    SCOPED_TRACE(Indices(m, n, mu, nu, 0));
    cli_test::ExpectRefusal<Refusal>([&] { cr::Coefficient(m, n, mu, nu, 0); }, named);
    cli_test::ExpectRefusal<Refusal>([&] { cr::Family(m, n, mu, nu); }, named);
}

TEST(CorrectlyRounded, RefusesIndicesOfNoLegendreFunction) {
    ExpectRefusal<cr::InvalidIndices>(0, -1, 0, 3, {"a(0,-1,0,3,p)", "n = -1", "negative"});
    ExpectRefusal<cr::InvalidIndices>(0, 3, 0, -2, {"nu = -2", "negative"});
    ExpectRefusal<cr::InvalidIndices>(4, 3, 0, 3, {"m = 4", "n = 3"});
    ExpectRefusal<cr::InvalidIndices>(INT_MIN, 3, 0, 3, {"m = -2147483648"});
    ExpectRefusal<cr::InvalidIndices>(0, 3, -5, 4, {"mu = -5", "nu = 4"});
    // Invalid orders are named before a degree above the limit.
    ExpectRefusal<cr::InvalidIndices>(0, 5000, 7, 6, {"mu = 7"});
}

TEST(CorrectlyRounded, RefusesDegreesAboveTheLimit) {
    ExpectRefusal<cr::DegreeTooLarge>(0, 1001, 0, 3, {"n = 1001", "1000"});
    ExpectRefusal<cr::DegreeTooLarge>(0, 3, 0, INT_MAX, {"nu = 2147483647", "1000"});
    EXPECT_NO_THROW(cr::Coefficient(0, cr::MaxDegree, 0, cr::MaxDegree, 2 * cr::MaxDegree));
}

}  // namespace
