// Factorials come from a log-gamma series, not from integer products: every
// value falls slightly short of k!, and the shortfall is part of each table.
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include <gmpxx.h>
#include <gtest/gtest.h>

#include <gaunt/kernel/factorial.h>
#include <gaunt/kernel/floating_point_error.h>

using gaunt::kernel::Factorial;
using gaunt::kernel::RisingFactorial;
using gaunt::kernel::FloatingPointError;

namespace {

// The exact rational value of an extended real.
mpq_class ExactValue(long double v) {
    int exponent = 0;
    const long double fraction = frexpl(v, &exponent);  // v = fraction * 2^exponent
    const auto significand = static_cast<std::uint64_t>(ldexpl(fraction, 64));
    mpz_class num;
    mpz_import(num.get_mpz_t(), 1, 1, sizeof significand, 0, 0, &significand);
    mpq_class q(num);
    const int shift = exponent - 64;
    if (shift >= 0)
        mpz_mul_2exp(q.get_num_mpz_t(), q.get_num_mpz_t(), shift);
    else
        mpz_mul_2exp(q.get_den_mpz_t(), q.get_den_mpz_t(), -shift);
    q.canonicalize();
    return q;
}

std::string Digits(const char* format, long double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

bool SameBits(long double a, long double b) { return std::memcmp(&a, &b, 10) == 0; }

TEST(Factorial, FallsShortOfTheExactFactorialByTheSeriesDeviation) {
    struct Case {
        int k;
        const char* deviation;
    };
    const Case cases[] = {
        {0, "-1.23e-15"},  {1, "-3.11e-15"},  {2, "-5.78e-15"},  {3, "-9.07e-15"},   {5, "-1.67e-14"},
        {10, "-3.62e-14"}, {20, "-6.01e-14"}, {40, "-6.95e-14"}, {100, "-5.19e-14"},
    };
    for (const Case& c : cases) {
        mpz_class exact;
        mpz_fac_ui(exact.get_mpz_t(), c.k);
        const mpq_class deviation = ExactValue(Factorial(c.k)) / mpq_class(exact) - 1;
        EXPECT_EQ(Digits("%.2Le", deviation.get_d()), c.deviation) << "k = " << c.k;
    }
}

TEST(Factorial, SmallValuesAreNotExactIntegers) {
    EXPECT_EQ(Digits("%.3Le", 1.0L - Factorial(0)), "1.230e-15");
    EXPECT_EQ(Digits("%.3Le", 1.0L - Factorial(1)), "3.110e-15");
    EXPECT_EQ(Digits("%.15Le", Factorial(2)), "1.999999999999988e+00");
    EXPECT_EQ(Digits("%.15Le", Factorial(10)), "3.628799999999869e+06");
}

TEST(RisingFactorial, IsTheQuotientOfTwoFactorialsBitForBit) {
    for (int a : {1, 2, 7, 41, 1000}) { EXPECT_EQ(RisingFactorial(a, 0), 1.0L) << "a = " << a; }
    for (int n = 0; n <= 45; ++n) {
        EXPECT_TRUE(SameBits(RisingFactorial(n + 1, n), Factorial(2 * n) / Factorial(n))) << "n = " << n;
    }
    // (k)! / 0! exceeds the series' k! by the shortfall of 0!.
    EXPECT_GT(RisingFactorial(1, 5), Factorial(5));
}

TEST(Factorial, LargestFiniteValueIsThatOf1754) {
    const long double f = Factorial(1754);
    EXPECT_TRUE(std::isfinite(f));
    EXPECT_EQ(Digits("%.3Le", f), "1.979e+4930");
}

TEST(Factorial, ArgumentsOutsideTheDomainRaiseTheFaultTheSeriesMeetsFirst) {
    using Kind = FloatingPointError::Kind;
    struct Case {
        std::int32_t k;
        Kind kind;
        const char* message;
    };
    const Case cases[] = {
        {-1, Kind::DivisionByZero, "Floating point division by zero"},      // 1/(k+1)
        {-10, Kind::DivisionByZero, "Floating point division by zero"},     // 1/(k+10)
        {-11, Kind::InvalidOperation, "Invalid floating point operation"},  // ln of a negative shift
        {-12, Kind::InvalidOperation, "Invalid floating point operation"},
        {std::numeric_limits<std::int32_t>::min(), Kind::InvalidOperation, "Invalid floating point operation"},
        {1755, Kind::Overflow, "Floating point overflow"},
        {std::numeric_limits<std::int32_t>::max(), Kind::Overflow, "Floating point overflow"},
    };
    for (const Case& c : cases) {
        try {
            const long double value = Factorial(c.k);
            ADD_FAILURE() << "k = " << c.k << " gave " << static_cast<double>(value);
        } catch (const FloatingPointError& e) {
            EXPECT_EQ(e.kind(), c.kind) << "k = " << c.k;
            EXPECT_STREQ(e.what(), c.message) << "k = " << c.k;
        }
    }
    // A rising factorial fails exactly when one of its factorials does.
    EXPECT_THROW(RisingFactorial(0, 3), FloatingPointError);
    EXPECT_THROW(RisingFactorial(1000, 1000), FloatingPointError);
}

TEST(Factorial, LeavesTheCallersFloatingPointFlagsAlone) {
    // A flag the caller had raised is neither taken for a fault of the
    // series nor cleared by it.
    std::feclearexcept(FE_ALL_EXCEPT);
    std::feraiseexcept(FE_DIVBYZERO);
    EXPECT_NO_THROW(Factorial(6));
    EXPECT_NE(std::fetestexcept(FE_DIVBYZERO), 0);
    std::feclearexcept(FE_ALL_EXCEPT);
    // Traps stay disabled: a fault is reported, not trapped.
    EXPECT_THROW(Factorial(-3), FloatingPointError);
    EXPECT_EQ(fegetexcept(), 0);
}

}  // namespace
