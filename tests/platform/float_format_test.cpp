// Exponent notation of the calculator's result.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include <gaunt/platform/float_format.h>

using gaunt::platform::FormatExponent;

namespace {

// The value is a long double because some rows lie outside the range of double: 1e+1000L would
// already be infinite there. The expected text is compared whole, so sign, separator, digit count
// and exponent width are all fixed by one string.
struct Case {
    const char* name;
    long double value;
    char separator;
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing row would be printed as raw bytes instead of by its name.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class FormatExponentTest : public ::testing::TestWithParam<Case> {};

TEST_P(FormatExponentTest, WritesElevenDigitsAndSignedExponent) {
    EXPECT_EQ(FormatExponent(GetParam().value, GetParam().separator), GetParam().expected);
}

// The exponent has a sign and at least three digits, and grows to four when it must. In the carry
// row 9.99999999999e5 has twelve nines; rounding to eleven digits gives 10.000..., which is
// written as 1.0000000000 with the exponent raised from 5 to 6.
INSTANTIATE_TEST_SUITE_P(
    Values, FormatExponentTest,
    ::testing::Values(Case{"third", 1.0L / 3, '.', "3.3333333333E-001"},
                      Case{"third_comma", 1.0L / 3, ',', "3,3333333333E-001"},
                      Case{"minus_two", -2.0L, '.', "-2.0000000000E+000"},
                      Case{"trailing_zeros_written", 1234.5678L, '.', "1.2345678000E+003"},
                      Case{"zero", 0.0L, '.', "0.0000000000E+000"},
                      Case{"negative_zero_unsigned", -0.0L, ',', "0,0000000000E+000"},
                      Case{"rounding_carries_into_exponent", 9.99999999999e5L, '.', "1.0000000000E+006"},
                      Case{"negative_carry", -9.999999999996L, '.', "-1.0000000000E+001"},
                      Case{"round_down_below_half", 1.00000000004L, '.', "1.0000000000E+000"},
                      Case{"tiny_negative", -1.28220730911095e-12L, '.', "-1.2822073091E-012"},
                      Case{"three_digit_exponent", 1e-300L, '.', "1.0000000000E-300"},
                      Case{"four_digit_exponent", 1e+1000L, '.', "1.0000000000E+1000"},
                      Case{"four_digit_negative_exponent", 2.5e-4000L, '.', "2.5000000000E-4000"}));

// Correct rounding of the extended value itself: 0.5 in the twelfth digit
// decides by the exact binary value, not by a shorter decimal rendering.
TEST(FormatExponent, RoundsTheExactExtendedValue) {
    // 1 + 2^-36 = 1.0000000000145519152...: eleventh digit stays 0.
    EXPECT_EQ(FormatExponent(1.0L + std::ldexp(1.0L, -36), '.'), "1.0000000000E+000");
    // 1 + 2^-33 = 1.000000000116415...: rounds down at the eleventh digit.
    EXPECT_EQ(FormatExponent(1.0L + std::ldexp(1.0L, -33), '.'), "1.0000000001E+000");
    // The extended value just below 1.00000000005 rounds down, just above up.
    const long double half = 1.00000000005L;
    // The literal is only the long double nearest to the decimal tie, on an unknown side of it.
    // One step down is certainly below the tie and one step up certainly above, so both results
    // are determined.
    EXPECT_EQ(FormatExponent(std::nextafter(half, 0.0L), '.'), "1.0000000000E+000");
    EXPECT_EQ(FormatExponent(std::nextafter(half, 2.0L), '.'), "1.0000000001E+000");
}

// Infinity keeps its minus sign, and none of these results carries digits or an exponent.
TEST(FormatExponent, NonFiniteValuesAreNamed) {
    const long double inf = std::numeric_limits<long double>::infinity();
    EXPECT_EQ(FormatExponent(inf, '.'), "INF");
    EXPECT_EQ(FormatExponent(-inf, '.'), "-INF");
    EXPECT_EQ(FormatExponent(std::numeric_limits<long double>::quiet_NaN(), '.'), "NAN");
}

}  // namespace
