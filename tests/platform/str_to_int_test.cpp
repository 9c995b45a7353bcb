// The text-to-integer conversion with which the windows read their fields.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include <gaunt/platform/str_to_int.h>

using gaunt::platform::TryStrToInt;

namespace {

struct Case {
    std::string text;
    std::optional<std::int32_t> expected;  // nullopt: the conversion fails
};

void PrintTo(const Case& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TryStrToIntTest : public ::testing::TestWithParam<Case> {};

TEST_P(TryStrToIntTest, ReadsOrRefuses) { EXPECT_EQ(TryStrToInt(GetParam().text), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Decimal, TryStrToIntTest,
    ::testing::Values(Case{"3", 3}, Case{" 3", 3},  // leading blanks are skipped
                      Case{"   -17", -17}, Case{"+3", 3}, Case{"-0", 0}, Case{"007", 7}, Case{"2147483647", 2147483647},
                      Case{"-2147483648", -2147483647 - 1}, Case{"00000000002147483647", 2147483647},
                      Case{"2147483648", std::nullopt},  // one past the range
                      Case{"-2147483649", std::nullopt}, Case{"99999999999999999999999", std::nullopt},
                      Case{"3 ", std::nullopt},  // trailing blank
                      Case{"3.0", std::nullopt}, Case{"three", std::nullopt}, Case{"", std::nullopt},
                      Case{"   ", std::nullopt}, Case{"+", std::nullopt}, Case{"+-3", std::nullopt},  // one sign only
                      Case{"- 3", std::nullopt},  // no blank after the sign
                      Case{"\t3", std::nullopt},  // only blanks lead
                      Case{"3a", std::nullopt}));

INSTANTIATE_TEST_SUITE_P(
    Hexadecimal, TryStrToIntTest,
    ::testing::Values(Case{"$3", 3}, Case{"0x0A", 10}, Case{"0XfF", 255}, Case{" $7FFFFFFF", 2147483647},
                      Case{"$80000000", -2147483647 - 1},                    // the full 32-bit pattern is taken
                      Case{"$FFFFFFFF", -1}, Case{"$00000000FFFFFFFF", -1},  // leading zeros do not count as bits
                      Case{"-$A", -10},                                      // a sign negates the pattern
                      Case{"+0x10", 16}, Case{"-$FFFFFFFF", 1}, Case{"-$80000000", -2147483647 - 1},
                      Case{"$100000000", std::nullopt},  // beyond 32 bits
                      Case{"$", std::nullopt}, Case{"0x", std::nullopt}, Case{"$G", std::nullopt},
                      Case{"$ 3", std::nullopt}, Case{"x10", std::nullopt}, Case{"$-3", std::nullopt}));

}  // namespace
