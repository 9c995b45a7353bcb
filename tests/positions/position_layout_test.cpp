// The numbering rules of a position file: the group bound Q, the file name
// and the record and slot counts.
#include <gtest/gtest.h>

#include <limits>

#include <gaunt/positions/position_layout.h>

using namespace gaunt::positions;

namespace {

struct BoundCase {
    std::int32_t m, n, mu, nu;
    std::int32_t x;  // n + nu - |m + mu|, for reading the table
    std::int32_t expectedQ;
};

// Odd x rounds x/2 to the even neighbour: 1 -> 0, 3 -> 2, 5 -> 2, 7 -> 4,
// 9 -> 4, 11 -> 6; truncation would give 0, 1, 2, 3, 4, 5.
TEST(GroupBound, HalvesXWithTiesToEvenThenCapsByNAndNu) {
    const BoundCase cases[] = {
        // R alone decides (n and nu large enough)
        {0, 20, 0, 20, 40, 20},    // capped: R = 20 = n = nu
        {-5, 10, -5, 10, 10, 5},   // even x
        {-6, 6, -5, 10, 5, 2},     // x = 5 -> 2
        {-6, 6, -3, 10, 7, 4},     // x = 7 -> 4, not 3
        {0, 2, 1, 2, 3, 2},        // x = 3 -> 2, not 1: the group 45, 46, 47 of N = 2, n = 2
        {-2, 2, -1, 1, 0, 0},      // x = 0: the first group of N = 2, n = 2
        {-2, 2, 0, 1, 1, 0},       // x = 1 -> 0
        {-9, 10, -3, 12, 10, 5},   // even x = 10 -> 5
        {-10, 10, -1, 12, 11, 6},  // x = 11 -> 6
        {-10, 10, -3, 12, 9, 4},   // x = 9 -> 4
        {-1, 1, -1, 1, 0, 0},      // x = 0
        // capped by n or by nu
        {0, 1, 0, 5, 6, 1},   // R = 3, n = 1
        {0, 5, 0, 1, 6, 1},   // R = 3, nu = 1
        {1, 3, -1, 3, 6, 3},  // R = 3 = n = nu
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "m=" << c.m << " n=" << c.n << " mu=" << c.mu << " nu=" << c.nu << " x=" << c.x);
        ASSERT_EQ(c.n + c.nu - std::abs(c.m + c.mu), c.x) << "case table is inconsistent";
        EXPECT_EQ(GroupBound(c.m, c.n, c.mu, c.nu), c.expectedQ);
    }
}

TEST(PositionFileName, IsPlainDecimalWithoutPaddingOrSign) {
    EXPECT_EQ(PositionFileName(20, 3), "Tessaly_20_3.dat");
    EXPECT_EQ(PositionFileName(1, 1), "Tessaly_1_1.dat");
    EXPECT_EQ(PositionFileName(215, 107), "Tessaly_215_107.dat");
}

struct CountCase {
    std::int32_t N, n;
    std::int64_t records, slots;
};

// Slot counts equal the record counts of the coefficient files of the same
// N and n; record counts are (2n + 1)(n + 1) N (N + 2).
TEST(FileCounts, MatchTheKnownSizes) {
    const CountCase cases[] = {
        {1, 1, 18, 12},      {2, 1, 48, 36},          {2, 2, 120, 81},
        {3, 3, 420, 259},    {10, 10, 27720, 15005},  {20, 1, 2640, 2520},
        {20, 2, 6600, 6237}, {20, 10, 101640, 73625}, {20, 20, 378840, 197310},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N=" << c.N << " n=" << c.n);
        EXPECT_EQ(RecordCount(c.N, c.n), c.records);
        EXPECT_EQ(SlotCount(c.N, c.n), c.slots);
    }
}

TEST(FileCounts, NoGroupsMeansNoRecordsAndNoSlots) {
    EXPECT_EQ(RecordCount(0, 1), 0);
    EXPECT_EQ(SlotCount(0, 1), 0);
    EXPECT_EQ(RecordCount(-3, 1), 0);
    EXPECT_EQ(SlotCount(-3, 1), 0);
    EXPECT_EQ(RecordCount(5, -1), 0);
    EXPECT_EQ(SlotCount(5, -1), 0);
}

// The last file of N = 214 holds 2,140,039,911 slots; N = 215 would need
// 2,180,117,629, more than a 32-bit slot number can hold.
TEST(SlotRange, LargestFittingWiscombeNumberIs214) {
    EXPECT_EQ(SlotCount(214, 214), 2140039911);
    EXPECT_EQ(SlotCount(215, 215), 2180117629);
    EXPECT_TRUE(SlotsFit(214, 214));
    EXPECT_FALSE(SlotsFit(215, 215));
    // Smaller n of an N that does not fit may still fit on their own.
    EXPECT_TRUE(SlotsFit(215, 1));
}

TEST(SlotRange, HugeNumbersAreRefusedWithoutCountingForever) {
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    EXPECT_FALSE(SlotsFit(Max, Max));
    EXPECT_FALSE(SlotsFit(Max, 1));
    EXPECT_FALSE(SlotsFit(1, Max));
    EXPECT_FALSE(SlotsFit(100000, 100000));
    // A limit caps the count just past it instead of returning the sum.
    EXPECT_GT(SlotCount(20, 20, 1000), 1000);
    EXPECT_LE(SlotCount(20, 20, 1000), 1000 + 21);
}

}  // namespace
