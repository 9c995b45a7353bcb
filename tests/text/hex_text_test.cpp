// The hexadecimal text of extended values: the normalised form it promises,
// and every bit back through strtold, from zero and the subnormal range to
// the largest value.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>

#include <gaunt/text/number_text.h>

namespace {

using gaunt::text::HexText;

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(ExtendedHex, TheNormalisedFormOfKnownValues) {
    struct Case {
        long double value;
        const char* text;
    };
    const Case cases[] = {
        {0.0L, "0x0p+0"},
        {-0.0L, "-0x0p+0"},
        {1.0L, "0x1p+0"},
        {-0.75L, "-0x1.8p-1"},
        {3.14159265358979323846264338327950288L, "0x1.921fb54442d1846ap+1"},
        {1.0L / 3.0L, "0x1.5555555555555556p-2"},
        {LDBL_MAX, "0x1.fffffffffffffffep+16383"},
        {LDBL_MIN, "0x1p-16382"},
        {std::numeric_limits<long double>::denorm_min(), "0x1p-16445"},
        {LDBL_MIN * 0.75L, "0x1.8p-16383"},  // subnormal, normalised
        {std::numeric_limits<long double>::infinity(), "inf"},
        {-std::numeric_limits<long double>::infinity(), "-inf"},
        {std::numeric_limits<long double>::quiet_NaN(), "nan"},
    };
    for (const Case& c : cases) EXPECT_EQ(HexText(c.value), c.text);
}

// What the text says, read back by C's own reader of the hexadecimal form.
TEST(ExtendedHex, ReadsBackToTheSameBits) {
    std::vector<long double> values{0.0L,
                                    -0.0L,
                                    -1.0L / 3.0L,
                                    LDBL_MAX,
                                    -LDBL_MAX,
                                    LDBL_MIN,
                                    std::numeric_limits<long double>::denorm_min(),
                                    -std::nextafter(LDBL_MIN, 0.0L),  // largest subnormal
                                    LDBL_MIN * 0x1.23456789abcdefp-20L,
                                    std::nextafter(1.0L, 2.0L),
                                    6.86496227081559906886032179011e-07L};
    std::mt19937_64 random(20261218);
    for (int i = 0; i < 1000; ++i) {
        // Random significands (integer bit set) over the whole exponent range.
        const long double significand = std::ldexp(static_cast<long double>(random() | (1ULL << 63)), -63);
        values.push_back(std::ldexp(i % 2 ? -significand : significand, static_cast<int>(random() % 32000) - 16000));
    }
    for (const long double value : values) {
        const std::string text = HexText(value);
        char* end = nullptr;
        const long double back = std::strtold(text.c_str(), &end);
        EXPECT_EQ(*end, '\0') << text;
        EXPECT_TRUE(SameBits(back, value)) << text;
        EXPECT_LE(text.size(), gaunt::text::HexTextCapacity);
    }
}

}  // namespace
