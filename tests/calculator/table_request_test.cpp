// Input checks of the calculator's requests, without the window. The
// window test covers every message with its focus; these cases pin down
// the bounds at the edges of the 32-bit range and the file name.
#include <gtest/gtest.h>

#include "table_request.h"

namespace {

// Bounds are true integers: -n and n + nu must not wrap around.
TEST(CheckSingleRequest, ComparesBoundsWithoutWrapAround) {
    struct Case {
        IndexTexts texts;
        std::optional<IndexField> refused;  // nullopt: accepted
    };
    const Case cases[] = {
        // m = -2^31 is below -n for the largest n.
        {{"2147483647", "-2147483648", "1", "0", "0"}, IndexField::m},
        {{"2147483647", "-2147483647", "1", "0", "0"}, std::nullopt},
        {{"1", "0", "2147483647", "-2147483648", "0"}, IndexField::mu},
        // n + nu = 2^32 - 2 exceeds the 32-bit range; p up to it is allowed.
        {{"2147483647", "0", "2147483647", "0", "2147483647"}, std::nullopt},
        {{"2147483647", "0", "1", "0", "-2147483648"}, IndexField::p},
        {{"1", "0", "1", "0", "3"}, IndexField::p},
        {{"1", "0", "1", "0", "2"}, std::nullopt},  // p = n + nu is the top degree
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.texts.n << ' ' << c.texts.m << ' ' << c.texts.nu << ' ' << c.texts.mu << ' ' << c.texts.p);
        const auto result = CheckSingleRequest(c.texts);
        if (c.refused) {
            ASSERT_TRUE(std::holds_alternative<IndexRefusal>(result));
            EXPECT_EQ(std::get<IndexRefusal>(result).field, *c.refused);
        } else {
            EXPECT_TRUE(std::holds_alternative<GauntIndices>(result));
        }
    }
}

TEST(CheckSingleRequest, HandsOnTheIndicesInKernelOrder) {
    const auto result = CheckSingleRequest({"5", "-2", "3", "1", "4"});
    ASSERT_TRUE(std::holds_alternative<GauntIndices>(result));
    const GauntIndices i = std::get<GauntIndices>(result);
    EXPECT_EQ(i.m, -2);
    EXPECT_EQ(i.n, 5);
    EXPECT_EQ(i.mu, 1);
    EXPECT_EQ(i.nu, 3);
    EXPECT_EQ(i.p, 4);
}

TEST(CheckTableOrder, AcceptsOneToTwentyAndNamesTheRefusal) {
    struct Case {
        std::int32_t N, n;
        std::string refusal;  // empty: accepted
    };
    const std::string entry(kTableEntryMessage);
    const std::string range(kTableRangeMessage);
    const Case cases[] = {
        {1, 1, ""},      {20, 20, ""},   {20, 1, ""},
        {5, 6, entry},   {5, 0, entry},  {0, 1, entry},  // n > N is tested before the range of N
        {-3, -5, entry}, {21, 1, range}, {2147483647, 1, range},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "N=" << c.N << " n=" << c.n);
        const auto result = CheckTableOrder(c.N, c.n);
        if (c.refusal.empty()) {
            ASSERT_TRUE(std::holds_alternative<TableOrder>(result));
            EXPECT_EQ(std::get<TableOrder>(result).N, c.N);
            EXPECT_EQ(std::get<TableOrder>(result).n, c.n);
        } else {
            ASSERT_TRUE(std::holds_alternative<std::string>(result));
            EXPECT_EQ(std::get<std::string>(result), c.refusal);
        }
    }
}

TEST(CheckTableRequest, UnreadableNumbersGiveTheEntryMessage) {
    for (const auto& [N, n] : {std::pair{"", "1"}, {"x", ""}, {"5", ""}, {"5", "1.0"}, {"20 ", "1"}}) {
        SCOPED_TRACE(::testing::Message() << '"' << N << "\" \"" << n << '"');
        const auto result = CheckTableRequest(N, n);
        ASSERT_TRUE(std::holds_alternative<std::string>(result));
        EXPECT_EQ(std::get<std::string>(result), kTableEntryMessage);
    }
    const auto hex = CheckTableRequest("$14", " +0x3");
    ASSERT_TRUE(std::holds_alternative<TableOrder>(hex));
    EXPECT_EQ(std::get<TableOrder>(hex).N, 20);
    EXPECT_EQ(std::get<TableOrder>(hex).n, 3);
}

TEST(TableRangeMessage, CarriesItsLineBreaks) {
    EXPECT_EQ(kTableRangeMessage,
              " Nl should be in the range of 0<=Nl<=20\x0A\x0D\x0A\x0D"
              " Stability of backward recursion can not be guaranteed! \x0A\x0D");
}

TEST(RequestFileName, IsPlainDecimalInTheWorkingDirectory) {
    EXPECT_EQ(RequestFileName(20, 5), "Vorlane_20_5.dat");
    EXPECT_EQ(RequestFileName(1, 1), "Vorlane_1_1.dat");
    EXPECT_EQ(RequestFileName(20, 20), "Vorlane_20_20.dat");
    // A name longer than 22 characters is cut (never reached with N <= 20).
    EXPECT_EQ(RequestFileName(1234567, 7654321), "Vorlane_1234567_765432");
}

}  // namespace
