// The coefficient file: its records, their order and the values they hold.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/kernel/coefficient_table.h>
#include "table_test_support.h"

using gaunt::kernel::GauntByRecursion;
using gaunt::kernel::FlagLowered;
using gaunt::kernel::WriteCoefficientFile;
using gaunt::kernel::FactorialEvaluation;
using gaunt::kernel::TableRunOptions;
using gaunt::kernel::kExtendedRecordSize;

namespace {

using namespace tabletest;

// Writes coefficient tables to a scratch folder and checks them at several levels: record layout
// and count, exact bytes, and the mathematics the values must satisfy. Most tests get a table
// through Write, which runs the writer against a recording host, requires a run without messages
// or abort, and returns the records as one flat vector. ForEachGroup and FirstRecordOf then map a
// group (m, nu, mu) to its place in that vector, where record q belongs to degree n + nu - 2q.
// Legendre serves as an independent reference, while GauntByRecursion supplies single coefficients
// for comparison.
class CoefficientFile : public ::testing::Test {
protected:
    // Writes the table for (N, n) and returns its records; the run must complete.
    std::vector<long double> Write(int N, int n, FactorialEvaluation factorials = FactorialEvaluation::OncePerRun) {
        // The suffix lets the two factorial modes of the same (N, n) lie side by side in the
        // folder, so that their bytes can be compared afterwards.
        const std::string file =
            folder.File(TableName(N, n) + (factorials == FactorialEvaluation::EveryCall ? ".direct" : ""));
        RecordingHost host;
        TableRunOptions options;
        options.factorials = factorials;
        WriteCoefficientFile(static_cast<std::int8_t>(N), static_cast<std::int8_t>(n), file, host.Host(), options);
        EXPECT_TRUE(host.messages.empty()) << "N = " << N << ", n = " << n;
        EXPECT_EQ(host.runAborted, FlagLowered);
        std::vector<long double> records = ReadRecords(file);
        // ADD_FAILURE is used because the ASSERT macros need a function returning void, and this
        // one has to hand back a vector of the expected size.
        if (records.size() != static_cast<std::size_t>(RecordCount(N, n))) {
            ADD_FAILURE() << TableName(N, n) << " holds " << records.size() << " records";
            records.assign(RecordCount(N, n), NAN);  // lets the caller fail on values, not crash
        }
        return records;
    }

    // GoogleTest builds a new fixture object for each test, so tests don't share this member.
    ScratchFolder folder;
};

// Gives the stored bytes of a value, without the padding that a long double has in memory.
// Comparing bytes tells negative zero from zero, which == on the values would not.
std::vector<unsigned char> Bytes(long double v) {
    std::vector<unsigned char> bytes(kExtendedRecordSize);
    std::memcpy(bytes.data(), &v, kExtendedRecordSize);
    return bytes;
}

// Associated Legendre function with the Condon-Shortley phase; negative
// orders by P_l^(-m) = (-1)^m (l-m)!/(l+m)! P_l^m.
long double Legendre(int l, int m, long double x) {
    // Needed for records whose degree lies below the order: their term must be zero. Without this
    // exit a positive order would return the value for degree m + 1, and a negative one would
    // divide by k = 0.
    if (l < std::abs(m)) return 0.0L;
    if (m < 0) {
        long double ratio = 1.0L;
        // Builds (l+m)!/(l-m)! for negative m without any factorial. For l = 1, m = -1 the factors
        // are 1 and 2, giving 1/2, and the odd order then flips the sign.
        for (int k = l + m + 1; k <= l - m; ++k) ratio /= k;
        return ((-m) % 2 ? -ratio : ratio) * Legendre(l, -m, x);
    }
    long double pmm = 1.0L;
    const long double root = sqrtl((1.0L - x) * (1.0L + x));
    // Starts from P_m^m, the product of the odd numbers up to 2m - 1 times root^m with alternating
    // sign; m = 2 gives (-1)(-3) root^2 = 3 root^2.
    for (int k = 1; k <= m; ++k) pmm *= -(2 * k - 1) * root;
    if (l == m) return pmm;
    long double previous = pmm, current = x * (2 * m + 1) * pmm;
    // Raises the degree at fixed order from the two values before it. For l = m + 1 the loop
    // doesn't run and current is already the answer.
    for (int k = m + 2; k <= l; ++k) {
        const long double next = ((2 * k - 1) * x * current - (k + m - 1) * previous) / (k - m);
        previous = current;
        current = next;
    }
    return current;
}

TEST_F(CoefficientFile, SmallestTableHoldsTwelveRecordsInGroupOrder) {
    const std::vector<long double> records = Write(1, 1);
    // (m, nu, mu, q) = (-1,1,-1,0) (-1,1,0,0) (-1,1,1,0) (-1,1,1,1) (0,1,-1,0)
    // (0,1,0,0) (0,1,0,1) (0,1,1,0) (1,1,-1,0) (1,1,-1,1) (1,1,0,0) (1,1,1,0)
    const long double expected[] = {2.0L,     1.0L,     1.0L / 3, -1.0L / 3, 1.0L,     2.0L / 3,
                                    1.0L / 3, 1.0L / 3, 1.0L / 3, -1.0L / 3, 1.0L / 3, 1.0L / 3};
    ASSERT_EQ(records.size(), std::size(expected));
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_NEAR(static_cast<double>(records[i] / expected[i]), 1.0, 1e-13) << "record " << i;
        // The values must be close but not equal: an exact 2 or 1/3 would mean that the factorials
        // no longer carry the series' shortfall.
        EXPECT_NE(records[i], expected[i]) << "record " << i << ": the factorial series runs slightly low";
    }
}

TEST_F(CoefficientFile, RecordCountsFollowTheGroupBounds) {
    struct Case {
        int N, n;
        long records;
    };
    const Case cases[] = {{1, 1, 12},      {2, 1, 36},    {2, 2, 81},      {3, 3, 259},
                          {10, 10, 15005}, {20, 1, 2520}, {20, 20, 197310}};
    for (const Case& c : cases) {
        // Pins the helper to literal counts first, since Write relies on it to judge the size of a
        // table.
        EXPECT_EQ(RecordCount(c.N, c.n), c.records);
        const std::string file = folder.File(TableName(c.N, c.n));
        RecordingHost host;
        WriteCoefficientFile(c.N, c.n, file, host.Host());
        EXPECT_EQ(ReadBytes(file).size(), static_cast<std::size_t>(c.records * 10)) << TableName(c.N, c.n);
        // m takes 2n + 1 values, and the 2nu + 1 values of mu add up to N(N + 2) over nu = 1..N.
        // For N = n = 3 that is 7 * 15 = 105 groups.
        EXPECT_EQ(host.pumps, (2 * c.n + 1) * c.N * (c.N + 2)) << "one pump per group";
    }
}

TEST_F(CoefficientFile, GroupsBelowTheirLowestDegreeEndInAZeroRecord) {
    // N = n = 2: group (m, nu, mu) = (-2, 2, 1) has x = 3, Q = 2, K = 1.
    const std::vector<long double> table22 = Write(2, 2);
    // The group starts at record 8, so its q = 2 is record 10, of degree 2 + 2 - 4 = 0, below |m +
    // mu| = 1.
    ASSERT_EQ(FirstRecordOf(2, 2, -2, 2, 1), 8);
    EXPECT_EQ(Bytes(table22[10]), std::vector<unsigned char>(10, 0));
    EXPECT_NE(table22[9], 0.0L);

    // Group (0, 3, 2) with n = 2: 1/7, then a closed form that vanishes with
    // the sign factor -1 (negative zero), then the zero record.
    const std::vector<long double> table = Write(3, 2);
    const long first = FirstRecordOf(3, 2, 0, 3, 2);
    ASSERT_EQ(LastRecordIndex(0, 2, 2, 3), 2);
    EXPECT_NEAR(static_cast<double>(table[first] * 7), 1.0, 1e-13);
    // Little-endian extended format: eight significand bytes, then sign and exponent, so the sign
    // is the top bit of the last byte.
    const std::vector<unsigned char> negativeZero = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x80};
    EXPECT_EQ(Bytes(table[first + 1]), negativeZero);
    EXPECT_EQ(Bytes(table[first + 2]), std::vector<unsigned char>(10, 0));
    EXPECT_EQ(Bytes(1.0L), (std::vector<unsigned char>{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}));
}

TEST_F(CoefficientFile, RecordsBeforeTheClosedFormAreTheSingleCoefficientsBitForBit) {
    for (const auto& [N, n] : {std::pair{6, 6}, std::pair{7, 4}, std::pair{3, 5}}) {
        const std::vector<long double> table = Write(N, n);
        ForEachGroup(N, n, [&](int m, int nu, int mu, long first, int) {
            // Stops before K because the record there comes from the closed form and may differ
            // from the recursion in its last digits or more.
            for (int q = 0; q < LastComputedIndex(m, n, mu, nu); ++q) {
                const long double single = GauntByRecursion(m, n, mu, nu, n + nu - 2 * q);
                EXPECT_EQ(Bytes(table[first + q]), Bytes(single))
                    << "a(" << m << "," << n << "," << mu << "," << nu << "," << n + nu - 2 * q << ")";
            }
        });
    }
}

TEST_F(CoefficientFile, EveryGroupExpandsTheProductOfItsTwoLegendreFunctions) {
    // P_n^m P_nu^mu = sum over p of a(m,n,mu,nu,p) P_p^(m+mu): checked at a few
    // points for every group of two files, the four-term group (m, nu, mu) =
    // (1, 7, 3) with n = 4 among them.
    const long double points[] = {-0.93L, -0.41L, 0.17L, 0.58L, 0.86L};
    for (const auto& [N, n] : {std::pair{7, 4}, std::pair{8, 8}}) {
        const std::vector<long double> table = Write(N, n);
        bool sawFourTermGroup = false;
        ForEachGroup(N, n, [&](int m, int nu, int mu, long first, int count) {
            // The group has degrees 11, 9, 7 and 5, the last still above the order m + mu = 4. The
            // flag proves that the walk really reached it.
            sawFourTermGroup |= (n == 4 && m == 1 && nu == 7 && mu == 3);
            for (const long double x : points) {
                const long double product = Legendre(n, m, x) * Legendre(nu, mu, x);
                // The tolerance scales with the sum of magnitudes, not with the product, so that
                // cancelling terms or a product near zero don't fail the check.
                long double sum = 0.0L, scale = fabsl(product);
                for (int q = 0; q < count; ++q) {
                    const long double term = table[first + q] * Legendre(n + nu - 2 * q, m + mu, x);
                    sum += term;
                    scale += fabsl(term);
                }
                EXPECT_LE(fabsl(sum - product), 1e-12L * scale)
                    << "n = " << n << ", group (" << m << "," << nu << "," << mu << "), x = " << static_cast<double>(x);
            }
        });
        if (n == 4) { EXPECT_TRUE(sawFourTermGroup); }
    }
}

TEST_F(CoefficientFile, ClosedFormsOfTheWiscombe20TablesVanishIn404GroupsAndMatchWithinTheMargin) {
    // The record at index K holds the closed form c; the recursion's own value
    // there is the single coefficient of degree pmin.
    int vanishing = 0;
    long double largest = 0.0L;
    // Holds the orders as m,n,mu,nu, which is not the (m, nu, mu) order used for groups.
    std::string where;
    for (int n = 1; n <= 20; ++n) {
        const std::vector<long double> table = Write(20, n);
        ForEachGroup(20, n, [&](int m, int nu, int mu, long first, int) {
            const int K = LastComputedIndex(m, n, mu, nu);
            const long double c = table[first + K];
            if (c == 0.0L) ++vanishing;
            // Leaves only this group's callback. Vanishing closed forms are counted for all twenty
            // tables, but the recursion is compared for these two alone.
            if (n != 12 && n != 20) return;
            const long double recursion = GauntByRecursion(m, n, mu, nu, n + nu - 2 * K);
            // A relative difference has no meaning when the closed form is zero, so the
            // recursion's own size is taken instead.
            const long double eps = c != 0.0L ? fabsl((recursion - c) / c) : fabsl(recursion);
            if (eps > largest) {
                largest = eps;
                where =
                    std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) + "," + std::to_string(nu);
            }
        });
    }
    EXPECT_EQ(vanishing, 404);
    // The two bounds hold the largest deviation in a narrow band, so a smaller one fails the test
    // just as a larger one does.
    EXPECT_GT(largest, 9.55e-7L);
    EXPECT_LT(largest, 9.65e-7L);
    // The group (12, 20, -4) of n = 12 and its sign-reversed twin (-12, 20, 4)
    // lie within 0.05 % of each other; the twin comes out a hair larger.
    EXPECT_TRUE(where == "12,12,-4,20" || where == "-12,12,4,20") << where;
}

TEST_F(CoefficientFile, OrdersOutsideTheWindowsRangeStillGiveACompleteFile) {
    // No group for N <= 0 or n < 0: an empty file. n = 0: one record per
    // group. n > N: computed like any other split value.
    struct Case {
        int N, n;
        std::size_t records;
    };
    // For N = 2, n = 0 only m = 0 occurs, leaving 2 * 4 = 8 groups of one record each.
    for (const Case c : {Case{0, 3, 0}, Case{-5, 2, 0}, Case{3, -1, 0}, Case{2, 0, 8}, Case{1, 3, 36}}) {
        const std::string file = folder.File(TableName(c.N, c.n));
        RecordingHost host;
        WriteCoefficientFile(c.N, c.n, file, host.Host());
        EXPECT_TRUE(host.messages.empty());
        EXPECT_EQ(host.runAborted, FlagLowered);
        EXPECT_EQ(ReadRecords(file).size(), c.records) << TableName(c.N, c.n);
        // A table without groups must still leave a file behind, which the record count of 0
        // doesn't show by itself.
        EXPECT_TRUE(std::filesystem::exists(file));
    }
}

TEST_F(CoefficientFile, FactorialsReusedWithinARunGiveTheSameBytes) {
    for (const auto& [N, n] : {std::pair{1, 1}, std::pair{5, 3}, std::pair{9, 12}, std::pair{20, 20}}) {
        // The returned records are not needed here; the calls are made for the files they leave,
        // whose names below must match those built in Write.
        Write(N, n, FactorialEvaluation::OncePerRun);
        Write(N, n, FactorialEvaluation::EveryCall);
        const std::string file = folder.File(TableName(N, n));
        EXPECT_EQ(ReadBytes(file), ReadBytes(file + ".direct")) << TableName(N, n);
    }
}

}  // namespace
