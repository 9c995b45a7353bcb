// The shortest decimal texts of extended values: they read back bit for bit,
// they are the shortest that do and the nearest of those, as the exact
// rational reference finds them, over a large sample of every kind of value.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include <gaunt/text/number_text.h>

#include "exact_shortest_text.h"

namespace {

using gaunt::text::ShortestText;
using gaunt::text::testing::ExactShortestText;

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

// The text equals the exact reference's, reads back as the same bits, and
// one digit fewer never does.
void ExpectShortestAndNearest(long double value) {
    const std::string text = ShortestText(value);
    ASSERT_EQ(text, ExactShortestText(value)) << std::hexfloat << value;
    ASSERT_TRUE(SameBits(std::strtold(text.c_str(), nullptr), value)) << text;
    if (Digits(text) > 1) {
        char shorter[64];
        std::snprintf(shorter, sizeof shorter, "%.*Le", Digits(text) - 2, value);
        ASSERT_FALSE(SameBits(std::strtold(shorter, nullptr), value)) << text << " could be " << shorter;
    }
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
        {std::nanl(""), "nan"},
        {-std::nanl(""), "-nan"},
        {LDBL_MAX, "1.189731495357231765e+4932"},
        {LDBL_MIN, "3.3621031431120935063e-4932"},
        {LDBL_TRUE_MIN, "4e-4951"},
        // Encodings the arithmetic never makes, as a damaged file holds them:
        // unnormals, pseudo-infinities and pseudo-NaNs.
        {FromBits(std::uint64_t{1} << 62, 0x3FFF), "nan"},
        {FromBits(std::uint64_t{1} << 62, 0xBFFF), "nan"},
        {FromBits(0, 0x3FFF), "nan"},
        {FromBits(0, 0x7FFF), "inf"},
        {FromBits(0, 0xFFFF), "-inf"},
        {FromBits(std::uint64_t{1} << 62, 0xFFFF), "-nan"},
        // A pseudo-denormal: the value of the smallest normal one.
        {FromBits(std::uint64_t{1} << 63, 0), "3.3621031431120935063e-4932"},
    };
    for (const Case& c : cases) { EXPECT_EQ(ShortestText(c.value), c.text) << c.text; }
    for (const Case& c : cases) {
        if (std::isfinite(c.value) && c.value == std::strtold(c.text, nullptr)) {
            EXPECT_EQ(ExactShortestText(c.value), c.text);
        }
    }
}

// Random bit patterns of every exponent, subnormals included, both signs:
// mostly the magnitudes of coefficients (2^-130 .. 2^40), where the exact
// reference is cheap enough to run often; every tenth anywhere.
TEST(ShortestText, RandomBitPatternsAgreeWithTheExactReference) {
    std::mt19937_64 random(20260101);
    std::uniform_int_distribution<unsigned> exponents(0, 0x7FFE);
    for (int i = 0; i < 40000; ++i) {
        const unsigned exponent = i % 10 == 0 ? exponents(random) : 16383 - 130 + exponents(random) % 170;
        std::uint64_t significand = random();
        if (exponent != 0)
            significand |= std::uint64_t{1} << 63;
        else
            significand &= ~(std::uint64_t{1} << 63);
        ExpectShortestAndNearest(FromBits(significand, exponent | (i % 2 ? 0x8000u : 0u)));
    }
}

// Where a text is hardest to choose: powers of ten and of two with their
// neighbours (a power of two's gap below is half its gap above), integers
// just above 2^64 whose midpoints are short decimals, subnormals, the
// extremes, and values nearest to decimals ending in 5 one place beyond 20
// digits, whose shortest texts sit on a tie.
TEST(ShortestText, BoundariesTiesSubnormalsAndExtremesAgreeWithTheExactReference) {
    const auto withNeighbours = [](long double value) {
        ExpectShortestAndNearest(value);
        ExpectShortestAndNearest(std::nextafter(value, 0.0L));
        if (value < LDBL_MAX) ExpectShortestAndNearest(std::nextafter(value, HUGE_VALL));
    };
    for (int k = -400; k <= 400; ++k) withNeighbours(std::pow(10.0L, static_cast<long double>(k)));
    for (int k = -4950; k <= 4932; k += 97) withNeighbours(std::pow(10.0L, static_cast<long double>(k)));
    for (int k = -200; k <= 200; ++k) withNeighbours(std::ldexp(1.0L, k));
    for (int k = -16445; k <= 16383; k += 331) withNeighbours(std::ldexp(1.0L, k));
    for (std::uint64_t offset = 0; offset < 64; ++offset)
        ExpectShortestAndNearest(std::ldexp(1.0L, 65) + 2.0L * static_cast<long double>(offset));
    for (const long double extreme : {LDBL_MAX, LDBL_MIN, LDBL_TRUE_MIN, -LDBL_MAX, -LDBL_TRUE_MIN})
        withNeighbours(extreme);

    std::mt19937_64 random(5);
    for (int i = 0; i < 2000; ++i) {
        ExpectShortestAndNearest(FromBits(random() >> (1 + random() % 63), i % 2 ? 0x8000u : 0u));  // subnormal
        char decimal[64];
        std::snprintf(decimal, sizeof decimal, "%llu%08llu5e%d",
                      static_cast<unsigned long long>(random() % 1000000000000ull),
                      static_cast<unsigned long long>(random() % 100000000ull), static_cast<int>(random() % 120) - 60);
        withNeighbours(std::strtold(decimal, nullptr));
    }
}

}  // namespace
