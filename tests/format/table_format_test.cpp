// The file format's rules, each checked against an independent statement of
// it: names and records against fixed bytes, counts and indices against a
// walk through the groups in file order.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <vector>

#include <gaunt/format/extended_record.h>
#include <gaunt/format/table_format.h>

namespace {

namespace format = gaunt::format;

TEST(TableFormat, NamesFilesAndCoefficientsInPlainDecimal) {
    EXPECT_EQ(format::CoefficientFileName(20, 5), "Vorlane_20_5.dat");
    EXPECT_EQ(format::PositionFileName(214, 107), "Tessaly_214_107.dat");
    EXPECT_EQ(format::CoefficientFileName(1, 0), "Vorlane_1_0.dat");
    EXPECT_EQ(format::IndicesText(-3, 4, 0, 12, 16), "a(-3,4,0,12,16)");
    // The smallest 32-bit integer has no positive counterpart in its type, so its digits cannot be
    // had by negating it there.
    EXPECT_EQ(format::IndicesText(std::numeric_limits<std::int32_t>::min(), 0, 0, 0, 0), "a(-2147483648,0,0,0,0)");
}

TEST(TableFormat, RecordIsTheExtendedRealInTenLittleEndianBytes) {
    struct Case {
        long double value;
        std::array<unsigned char, 10> bytes;
    };
    // Eight bytes of significand with an explicit leading 1 bit come first, then sign and exponent
    // biased by 16383. So 1.0 ends in 0x3FFF, -2.0 in 0x4000 plus the sign bit = 0xC000, and 0.75
    // = 1.5 * 2^-1 has significand 0xC0... and exponent 0x3FFE.
    const Case cases[] = {
        {1.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
        {-2.0L, {0, 0, 0, 0, 0, 0, 0, 0x80, 0x00, 0xC0}},
        {0.0L, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {0.75L, {0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFE, 0x3F}},
    };
    for (const Case& c : cases) {
        std::array<unsigned char, 12> out{};
        // The filler differs from the zero bytes expected in most places, so a byte left unwritten
        // shows up, as does a write to byte 10.
        out.fill(0xAA);
        format::EncodeExtended(c.value, out.data());
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ(out[i], c.bytes[i]) << "value " << static_cast<double>(c.value) << ", byte " << i;
        EXPECT_EQ(out[10], 0xAA) << "the record spills past its 10 bytes";
        EXPECT_EQ(format::DecodeExtended(c.bytes.data()), c.value);
    }
}

// With x = n+nu-|m+mu|, Q is the least of n, nu and x/2. Where an odd x rounds up, the group gains
// a record whose degree lies below the order: in the first case p = 2+2-2*2 = 0, while |m+mu| = 1.
TEST(TableFormat, GroupBoundRoundsTheHalfToEven) {
    struct Case {
        int m, n, mu, nu, Q;
    };
    const Case cases[] = {
        {0, 2, 1, 2, 2},    // x = 3: 1.5 rounds up to 2
        {0, 3, 1, 3, 2},    // x = 5: 2.5 rounds down to 2
        {0, 4, 1, 4, 4},    // x = 7: 3.5 rounds up to 4
        {0, 5, 0, 2, 2},    // nu bounds it
        {-3, 3, -2, 4, 1},  // x = 2
        {3, 3, 4, 4, 0},    // x = 0
        {0, 1, 1, 1, 0},    // x = 1: 0.5 rounds down to the even 0
        {-1, 6, -1, 6, 5},  // x = 10, |m + mu| counts
    };
    for (const Case& c : cases)
        EXPECT_EQ(format::GroupBound(c.m, c.n, c.mu, c.nu), c.Q)
            << "m " << c.m << " n " << c.n << " mu " << c.mu << " nu " << c.nu;
}

// The groups of a table in file order, with Q, written out as loops.
struct WalkedGroup {
    int m, nu, mu;
    // Last q of the group, which therefore holds Q+1 records.
    std::int64_t Q;
};
// m varies slowest and mu fastest, and nu starts at 1, so a table has (2n+1) * N(N+2) groups. Q
// comes from GroupBound itself, which is why the test above pins that function with fixed numbers.
std::vector<WalkedGroup> Walk(int N, int n) {
    std::vector<WalkedGroup> groups;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) groups.push_back({m, nu, mu, format::GroupBound(m, n, mu, nu)});
    return groups;
}

TEST(TableFormat, GroupsCountsAndIndicesFollowTheFileOrder) {
    for (int N = 1; N <= 12; ++N)
        for (int n = 0; n <= N; ++n) {
            const std::vector<WalkedGroup> groups = Walk(N, n);
            ASSERT_EQ(format::GroupCount(N, n), static_cast<std::int64_t>(groups.size())) << N << " " << n;
            // A position file gives each group the same n+1 places, enough because Q never exceeds
            // n. For N = n = 1 that makes 9 * 2 = 18 places, against 12 coefficient records.
            ASSERT_EQ(format::PositionRecordCount(N, n), static_cast<std::int64_t>(groups.size()) * (n + 1));
            // Runs on across groups without a reset, since coefficient records are packed. With N
            // = n = 1 the third group (m = -1, nu = 1, mu = 1) starts at slot 2, but at position 2
            // * 2 = 4.
            std::int64_t slot = 0;
            for (std::size_t g = 0; g < groups.size(); ++g) {
                const WalkedGroup& w = groups[g];
                const format::Group at = format::GroupAt(N, n, static_cast<std::int64_t>(g));
                ASSERT_TRUE(at.m == w.m && at.nu == w.nu && at.mu == w.mu)
                    << "group " << g << " of N " << N << " n " << n;
                ASSERT_EQ(format::GroupNumber(N, n, at), static_cast<std::int64_t>(g));
                for (std::int64_t q = 0; q <= w.Q; ++q, ++slot) {
                    const int p = n + w.nu - 2 * static_cast<int>(q);
                    ASSERT_EQ(format::RecordIndex(N, n, w.m, w.mu, w.nu, p), slot)
                        << format::IndicesText(w.m, n, w.mu, w.nu, p) << " of N " << N;
                    ASSERT_EQ(format::PositionIndex(N, n, w.m, w.mu, w.nu, p),
                              static_cast<std::int64_t>(g) * (n + 1) + q);
                }
            }
            ASSERT_EQ(format::CoefficientRecordCount(N, n), slot) << N << " " << n;
        }
    // The set a run writes for N = 20, as its file sizes pin it.
    EXPECT_EQ(format::CoefficientRecordCount(20, 20), 197310);
}

TEST(TableFormat, NoTableOfNoGroupsAndNoCountBeyondSixtyFourBits) {
    // Orders out of range must give 0, not the bare product: for N = -5, n = 2 the factors 5 *
    // (-5) * (-3) * 3 would give a plausible 225.
    EXPECT_EQ(format::GroupCount(0, 3), 0);
    EXPECT_EQ(format::GroupCount(3, -1), 0);
    EXPECT_EQ(format::PositionRecordCount(-5, 2), 0);
    EXPECT_EQ(format::CoefficientRecordCount(0, 0), 0);
    const std::int32_t big = std::numeric_limits<std::int32_t>::max();
    // With n = 0 the count is (2^31-1)(2^31+1) = 2^62-1, which still fits. The operands are
    // widened first because the product would overflow 32 bits.
    EXPECT_EQ(format::GroupCount(big, 0), std::int64_t{big} * (std::int64_t{big} + 2));
    // Here the factor 2n+1 is nearly 2^32, which takes the count to about 2^94.
    EXPECT_THROW(format::GroupCount(big, big), std::out_of_range);
    EXPECT_THROW(format::PositionRecordCount(big, 1 << 20), std::out_of_range);
}

TEST(TableFormat, MaxTableNIsTheLargestOrderWhoseSlotNumbersFit32Bits) {
    // Tries each n, so the result does not rest on knowing which degree has the largest file.
    const auto largestFile = [](int N) {
        std::int64_t largest = 0;
        for (int n = 1; n <= N; ++n) largest = std::max(largest, format::CoefficientRecordCount(N, n));
        return largest;
    };
    const std::int64_t limit = std::numeric_limits<std::int32_t>::max();
    // Two checks settle the limit: a larger N only adds groups to the file of each n, so once an
    // order exceeds the limit, all higher ones do too.
    EXPECT_LE(largestFile(format::MaxTableN), limit);
    EXPECT_GT(largestFile(format::MaxTableN + 1), limit);
}

}  // namespace
