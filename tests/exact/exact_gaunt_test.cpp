// Exact Gaunt coefficients: known values, where they vanish, and the group
// functions used to check whole coefficient files.
#include <climits>
#include <cmath>
#include <stdexcept>

#include <gtest/gtest.h>

#include <gaunt/exact/exact_gaunt.h>
#include <gaunt/exact/rational_rounding.h>

using gaunt::exact::ExactGauntMaxDegree;
using gaunt::exact::ExactGaunt;
using gaunt::exact::ExactGauntGroup;
using gaunt::exact::ExactGauntGroupRounded;
using gaunt::exact::RoundToLongDouble;

namespace {

struct Known {
    int m, n, mu, nu, p;
    const char* value;  // exact rational
};

TEST(ExactGaunt, KnownCoefficients) {
    const Known cases[] = {
        {0, 1, 0, 1, 0, "1/3"},    {0, 1, 0, 1, 2, "2/3"},    {1, 1, -1, 1, 0, "-1/3"},    {0, 2, 0, 2, 4, "18/35"},
        {-1, 4, -3, 7, 5, "1/17"}, {0, 20, 0, 20, 0, "1/41"}, {-3, 7, 2, 5, 4, "86/2431"}, {-4, 6, -3, 5, 7, "105/323"},
        {3, 5, -2, 4, 5, "0"},   // a genuine zero inside the admissible range
        {-2, 2, -1, 1, 1, "0"},  // p below |m+mu|
        {0, 1, 0, 1, 1, "0"},    // n+nu-p odd
        {1, 1, 1, 1, 0, "0"},    // p below |m+mu|
    };
    for (const Known& c : cases)
        EXPECT_EQ(ExactGaunt(c.m, c.n, c.mu, c.nu, c.p), mpq_class(c.value))
            << "a(" << c.m << "," << c.n << "," << c.mu << "," << c.nu << "," << c.p << ")";
}

TEST(ExactGaunt, HighestDegreeOfTheLargestTableOrders) {
    // For p = n+nu the coefficient is (2n)!/n! (2nu)!/nu! (n+nu)!/(2n+2nu)!
    // (n+nu-m-mu)!/((n-m)!(nu-mu)!); with m = n = mu = nu = 20 that is
    // 40!^3 / (20!^2 80!), about 1.28220730911095e-12.
    mpz_class f20, f40, f80;
    mpz_fac_ui(f20.get_mpz_t(), 20);
    mpz_fac_ui(f40.get_mpz_t(), 40);
    mpz_fac_ui(f80.get_mpz_t(), 80);
    mpq_class expected(mpz_class(f40 * f40 * f40), mpz_class(f20 * f20 * f80));
    expected.canonicalize();
    const mpq_class exact = ExactGaunt(20, 20, 20, 20, 40);
    EXPECT_EQ(exact, expected);
    EXPECT_NEAR(static_cast<double>(RoundToLongDouble(exact)), 1.28220730911095e-12, 1e-25);
}

TEST(ExactGaunt, AllCoefficientsOfTheSmallestTable) {
    // n = 1 with nu = 1: the twelve records (m, nu, mu, q) of the smallest
    // coefficient table, degree p = n + nu - 2q.
    struct Record {
        int m, mu, q;
        const char* value;
    };
    const Record records[] = {
        {-1, -1, 0, "2"}, {-1, 0, 0, "1"},  {-1, 1, 0, "1/3"}, {-1, 1, 1, "-1/3"}, {0, -1, 0, "1"},  {0, 0, 0, "2/3"},
        {0, 0, 1, "1/3"}, {0, 1, 0, "1/3"}, {1, -1, 0, "1/3"}, {1, -1, 1, "-1/3"}, {1, 0, 0, "1/3"}, {1, 1, 0, "1/3"},
    };
    for (const Record& r : records)
        EXPECT_EQ(ExactGaunt(r.m, 1, r.mu, 1, 2 - 2 * r.q), mpq_class(r.value))
            << "m=" << r.m << " mu=" << r.mu << " q=" << r.q;
}

TEST(ExactGaunt, VanishesWhereTheExpansionHasNoTerm) {
    // Non-zero only for n+nu-p even and max(|n-nu|, |m+mu|) <= p <= n+nu, and
    // only for orders that the two functions actually have (|m| <= n, |mu| <= nu).
    for (int n = 0; n <= 6; ++n)
        for (int nu = 0; nu <= 6; ++nu)
            for (int m = -n - 2; m <= n + 2; ++m)
                for (int mu = -nu - 2; mu <= nu + 2; ++mu)
                    for (int p = -3; p <= n + nu + 3; ++p) {
                        const bool exists = std::abs(m) <= n && std::abs(mu) <= nu && (n + nu - p) % 2 == 0 &&
                                            p <= n + nu && p >= std::abs(n - nu) && p >= std::abs(m + mu);
                        if (!exists) {
                            ASSERT_EQ(ExactGaunt(m, n, mu, nu, p), 0)
                                << "a(" << m << "," << n << "," << mu << "," << nu << "," << p << ")";
                        }
                    }
}

TEST(ExactGaunt, ExtremeIndicesGiveZeroOrAClearError) {
    EXPECT_EQ(ExactGaunt(0, 1, 0, 1, INT_MIN), 0);
    EXPECT_EQ(ExactGaunt(0, 1, 0, 1, INT_MAX), 0);
    EXPECT_EQ(ExactGaunt(INT_MIN, 1, INT_MAX, 1, 0), 0);
    EXPECT_EQ(ExactGaunt(0, INT_MIN, 0, 1, 1), 0);
    EXPECT_THROW(ExactGaunt(0, INT_MAX, 0, 1, 0), std::invalid_argument);
    EXPECT_THROW(ExactGaunt(0, 1, 0, ExactGauntMaxDegree + 1, ExactGauntMaxDegree), std::invalid_argument);
    // a(0,n,0,n,0) = 1/(2n+1): half the integral of P_n squared.
    EXPECT_EQ(ExactGaunt(0, ExactGauntMaxDegree, 0, ExactGauntMaxDegree, 0), mpq_class(1, 2 * ExactGauntMaxDegree + 1));
}

TEST(ExactGauntGroup, MatchesSingleCoefficientsIncludingTrailingZeros) {
    // lastQ runs one past the last possible degree, where the group holds 0.
    for (int n = 0; n <= 5; ++n)
        for (int nu = 0; nu <= 5; ++nu)
            for (int m = -n; m <= n; ++m)
                for (int mu = -nu; mu <= nu; ++mu) {
                    const int lastQ = std::min(n, nu) + 1;
                    const auto exact = ExactGauntGroup(m, n, mu, nu, lastQ);
                    const auto rounded = ExactGauntGroupRounded(m, n, mu, nu, lastQ);
                    ASSERT_EQ(exact.size(), static_cast<std::size_t>(lastQ + 1));
                    ASSERT_EQ(rounded.size(), exact.size());
                    for (int q = 0; q <= lastQ; ++q) {
                        const mpq_class single = ExactGaunt(m, n, mu, nu, n + nu - 2 * q);
                        ASSERT_EQ(exact[q], single) << m << " " << n << " " << mu << " " << nu << " q=" << q;
                        ASSERT_EQ(rounded[q], RoundToLongDouble(single));
                    }
                }
}

TEST(ExactGauntGroup, ThreeRecordGroupWithClosedFormZeroAndTrailingZero) {
    // Group m = 0, mu = 2, nu = 3 with n = 2: 1/7, then a genuine zero
    // (p = 3), then p = 1 below m+mu.
    const auto values = ExactGauntGroup(0, 2, 2, 3, 2);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], mpq_class(1, 7));
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 0);
    const auto rounded = ExactGauntGroupRounded(0, 2, 2, 3, 2);
    EXPECT_EQ(rounded[0], 1.0L / 7.0L);
    EXPECT_FALSE(std::signbit(rounded[1]));
}

TEST(ExactGauntGroup, EmptyForNegativeLastIndex) {
    EXPECT_TRUE(ExactGauntGroup(0, 2, 0, 2, -1).empty());
    EXPECT_TRUE(ExactGauntGroupRounded(0, 2, 0, 2, -1).empty());
}

}  // namespace
