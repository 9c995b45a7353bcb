// Texts of extended values: they read back bit for bit, they are the
// shortest that do, and the fast path agrees with the exact one everywhere.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>

#include <gaunt/tableset/extended_text.h>

namespace {

using gaunt::tableset::ShortestText;
using gaunt::tableset::ShortestTextExact;

long double FromBits(std::uint64_t significand, unsigned signAndExponent) {
    unsigned char bytes[16] = {};
    std::memcpy(bytes, &significand, 8);
    bytes[8] = static_cast<unsigned char>(signAndExponent);
    bytes[9] = static_cast<unsigned char>(signAndExponent >> 8);
    long double value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

// Significant digits of a %Le-style text.
int Digits(const std::string& text) {
    int digits = 0;
    for (char c : text) {
        if (c == 'e') break;
        if (c >= '0' && c <= '9') ++digits;
    }
    return digits;
}

TEST(ShortestText, KnownValues) {
    struct Case {
        long double value;
        const char* text;
    };
    const Case cases[] = {
        {1.0L / 3, "3.3333333333333333334e-01"},
        {2.0L, "2e+00"},
        {-0.5L, "-5e-01"},
        {0.1L, "1e-01"},
        {1e300L, "1e+300"},
        {123456789.0L, "1.23456789e+08"},
        {0.0L, "0e+00"},
        {-0.0L, "-0e+00"},
        {HUGE_VALL, "inf"},
        {-HUGE_VALL, "-inf"},
        {LDBL_MAX, "1.189731495357231765e+4932"},
        {LDBL_TRUE_MIN, "4e-4951"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortestText(c.value), c.text);
        EXPECT_EQ(ShortestTextExact(c.value), c.text);
        EXPECT_TRUE(SameBits(std::strtold(c.text, nullptr), c.value)) << c.text;
    }
    EXPECT_EQ(ShortestText(std::nanl("")), "nan");
}

// Over values of every magnitude (random significands and exponents,
// subnormals included): the text reads back as the same bits; one digit
// fewer never does; and the fast path gives exactly the exact path's text.
TEST(ShortestText, ReadsBackIsShortestAndAgreesWithTheExactPath) {
    std::mt19937_64 random(20260101);
    std::uniform_int_distribution<unsigned> exponents(0, 0x7FFE);
    for (int i = 0; i < 40000; ++i) {
        // Mostly the magnitudes of coefficients (2^-130 .. 2^40), where the
        // exact path is cheap enough to run often; every tenth anywhere.
        const unsigned exponent = i % 10 == 0 ? exponents(random) : 16383 - 130 + exponents(random) % 170;
        std::uint64_t significand = random();
        if (exponent != 0)
            significand |= std::uint64_t{1} << 63;
        else
            significand &= ~(std::uint64_t{1} << 63);
        const long double value = FromBits(significand, exponent | (i % 2 ? 0x8000u : 0u));
        const std::string text = ShortestText(value);
        ASSERT_EQ(text, ShortestTextExact(value)) << std::hex << significand << " " << exponent;
        ASSERT_TRUE(SameBits(std::strtold(text.c_str(), nullptr), value)) << text;
        if (Digits(text) > 1) {
            char shorter[64];
            std::snprintf(shorter, sizeof shorter, "%.*Le", Digits(text) - 2, value);
            EXPECT_FALSE(SameBits(std::strtold(shorter, nullptr), value)) << text << " could be " << shorter;
        }
    }
}

// Where the fast path must hand over: values whose neighbouring midpoints
// are short decimals (integers just above 2^64), and powers of two, whose
// gap below is half the gap above.
TEST(ShortestText, NearDecimalBoundariesAndPowersOfTwo) {
    for (int k = -70; k <= 70; ++k) {
        const long double power = std::ldexp(1.0L, k);
        for (const long double value : {power, std::nextafter(power, 0.0L), std::nextafter(power, HUGE_VALL)}) {
            const std::string text = ShortestText(value);
            EXPECT_EQ(text, ShortestTextExact(value));
            EXPECT_TRUE(SameBits(std::strtold(text.c_str(), nullptr), value)) << text;
        }
    }
    for (std::uint64_t offset = 0; offset < 64; ++offset) {
        const long double value = std::ldexp(1.0L, 65) + 2.0L * static_cast<long double>(offset);
        EXPECT_EQ(ShortestText(value), ShortestTextExact(value));
    }
}

}  // namespace
