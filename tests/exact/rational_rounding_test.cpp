// Correct rounding of rationals to the extended type, and back.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include <gaunt/exact/rational_rounding.h>

using gaunt::exact::RoundToLongDouble;
using gaunt::exact::ExactRational;
using gaunt::exact::RelativeDeviation;

namespace {

mpz_class PowerOfTwo(unsigned long e) {
    mpz_class x = 1;
    x <<= e;
    return x;
}

TEST(RoundToLongDouble, AgreesWithTheCorrectlyRoundedHardwareQuotient) {
    // Integers below 2^64 convert exactly and the x87 division rounds
    // correctly, so a/b in extended is the reference; unreduced and signed
    // forms of the same fraction must round identically.
    std::mt19937_64 random(20261216);
    for (int i = 0; i < 20000; ++i) {
        const std::uint64_t a = random() >> (random() % 64);
        const std::uint64_t b = (random() >> (random() % 64)) | 1;
        const long double expected = static_cast<long double>(a) / static_cast<long double>(b);
        const mpz_class num(std::to_string(a)), den(std::to_string(b));
        ASSERT_EQ(RoundToLongDouble(num, den), expected) << a << "/" << b;
        ASSERT_EQ(RoundToLongDouble(mpz_class(num * 6), mpz_class(den * 6)), expected);
        ASSERT_EQ(RoundToLongDouble(mpz_class(-num), den), -expected);
        ASSERT_EQ(RoundToLongDouble(num, mpz_class(-den)), -expected);
    }
}

TEST(RoundToLongDouble, TiesGoToEvenAndCarriesReachTheNextBinade) {
    const mpz_class two64 = PowerOfTwo(64);
    // Between 2^64 and 2^64+2 the spacing is 2: odd integers are ties.
    EXPECT_EQ(RoundToLongDouble(mpz_class(two64 + 1), 1), std::ldexp(1.0L, 64));
    EXPECT_EQ(RoundToLongDouble(mpz_class(two64 + 3), 1), std::ldexp(1.0L, 64) + 4);
    EXPECT_EQ(RoundToLongDouble(mpz_class(two64 + 5), 1), std::ldexp(1.0L, 64) + 4);
    // 2^65 - 1 rounds up into the next power of two.
    EXPECT_EQ(RoundToLongDouble(mpz_class(PowerOfTwo(65) - 1), 1), std::ldexp(1.0L, 65));
    // Just above a tie rounds up.
    EXPECT_EQ(RoundToLongDouble(mpz_class(2 * two64 + 3), 2), std::ldexp(1.0L, 64) + 2);
}

TEST(RoundToLongDouble, SubnormalUnderflowAndOverflow) {
    const long double tiny = std::numeric_limits<long double>::denorm_min();  // 2^-16445
    const mpz_class one = 1;
    EXPECT_EQ(RoundToLongDouble(one, PowerOfTwo(16445)), tiny);
    EXPECT_EQ(RoundToLongDouble(3, PowerOfTwo(16447)), tiny);      // 0.75 tiny
    EXPECT_EQ(RoundToLongDouble(one, PowerOfTwo(16446)), 0.0L);    // tie with 0: even
    EXPECT_EQ(RoundToLongDouble(3, PowerOfTwo(16446)), 2 * tiny);  // 1.5 tiny: tie, even
    EXPECT_EQ(RoundToLongDouble(one, PowerOfTwo(20000)), 0.0L);
    EXPECT_EQ(RoundToLongDouble(one, PowerOfTwo(16382)), LDBL_MIN);
    EXPECT_EQ(RoundToLongDouble(ExactRational(LDBL_MAX)), LDBL_MAX);
    EXPECT_EQ(RoundToLongDouble(PowerOfTwo(16384), 1), HUGE_VALL);
    EXPECT_EQ(RoundToLongDouble(mpz_class(-PowerOfTwo(16384)), 1), -HUGE_VALL);
    EXPECT_THROW(RoundToLongDouble(one, 0), std::invalid_argument);
}

TEST(ExactRational, RoundTripsEveryKindOfFiniteValue) {
    const long double values[] = {1.0L,
                                  -1.0L / 3.0L,
                                  1.0L / 7.0L,
                                  1.28220730911095e-12L,
                                  LDBL_MAX,
                                  LDBL_MIN,
                                  std::numeric_limits<long double>::denorm_min(),
                                  -0x1.fffffffffffffffep+100L,
                                  0.0L};
    for (long double x : values) EXPECT_EQ(RoundToLongDouble(ExactRational(x)), x) << static_cast<double>(x);
    EXPECT_EQ(ExactRational(0.75L), mpq_class(3, 4));
    EXPECT_EQ(ExactRational(-std::ldexp(1.0L, -70)), mpq_class(mpz_class(-1), PowerOfTwo(70)));
    EXPECT_THROW(ExactRational(HUGE_VALL), std::invalid_argument);
}

TEST(RelativeDeviation, MeasuresAgainstTheExactValue) {
    const mpq_class third(1, 3);
    const long double close = (1.0L / 3.0L) * (1 + std::ldexp(1.0L, -40));
    EXPECT_NEAR(static_cast<double>(RelativeDeviation(close, third)), std::ldexp(1.0, -40), 1e-18);
    EXPECT_NEAR(static_cast<double>(RelativeDeviation(-close, mpq_class(-1, 3))), std::ldexp(1.0, -40), 1e-18);
    EXPECT_EQ(RelativeDeviation(1.0L / 3.0L, third), 0.0L);
    // An exact zero is measured by the magnitude of the value.
    EXPECT_EQ(RelativeDeviation(-4.9e-18L, 0), 4.9e-18L);
    EXPECT_EQ(RelativeDeviation(0.0L, 0), 0.0L);
}

}  // namespace
