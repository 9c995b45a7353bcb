// Single Gaunt coefficients a(m,n,mu,nu,p) by downward recursion in p.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include <gaunt/kernel/Gaunt_recursive.h>

using gaunt::kernel::AlphaCoef;
using gaunt::kernel::ACoef;
using gaunt::kernel::GauntByRecursion;
using gaunt::kernel::KernelRangeError;
using gaunt::kernel::FloatingPointError;

namespace {

std::string Digits15(long double v) {
    char text[64];
    std::snprintf(text, sizeof text, "%.14Le", v);
    return text;
}

struct Indices {
    int m, n, mu, nu, p;
};

std::string Name(const Indices& i) {
    return "a(" + std::to_string(i.m) + "," + std::to_string(i.n) + "," + std::to_string(i.mu) + "," +
           std::to_string(i.nu) + "," + std::to_string(i.p) + ")";
}

long double Gaunt(const Indices& i) { return GauntByRecursion(i.m, i.n, i.mu, i.nu, i.p); }

TEST(GauntByRecursion, ReproducesTheReferenceValuesToFifteenDigits) {
    struct Case {
        Indices indices;
        const char* value;
    };
    const Case cases[] = {
        {{0, 1, 0, 1, 0}, "3.33333333333334e-01"},  // second coefficient
        {{0, 1, 0, 1, 2}, "6.66666666666668e-01"},  // first coefficient
        {{1, 1, -1, 1, 0}, "-3.33333333333334e-01"},
        {{0, 2, 0, 2, 4}, "5.14285714285715e-01"},
        {{-1, 4, -3, 7, 5}, "5.88235294117639e-02"},  // a three-term, then a four-term step
        {{0, 20, 0, 20, 0}, "2.43902439024395e-02"},  // 19 two-term steps
        {{20, 20, 20, 20, 40}, "1.28220730911091e-12"},
        {{-3, 7, 2, 5, 4}, "3.53763883175640e-02"},   // three-term steps only
        {{-4, 6, -3, 5, 7}, "3.25077399380802e-01"},  // m + mu < 0
    };
    for (const Case& c : cases) EXPECT_EQ(Digits15(Gaunt(c.indices)), c.value) << Name(c.indices);
}

TEST(GauntByRecursion, DegreesWithoutATermGivePositiveZero) {
    const Indices cases[] = {
        {0, 1, 0, 1, 1},    // n + nu - p odd
        {0, 1, 0, 1, -1},   // negative p, odd
        {0, 1, 0, 1, -2},   // negative p, below the lowest degree
        {1, 1, 1, 1, 0},    // q = 1 above qmax = 0
        {-2, 2, -1, 1, 1},  // |m + mu| = 3 above p
        {0, 1, 0, 1, 4},    // p above n + nu
        {0, 2, 0, 3, 7},
    };
    for (const Indices& i : cases) {
        const long double v = Gaunt(i);
        EXPECT_EQ(v, 0.0L) << Name(i);
        EXPECT_FALSE(std::signbit(v)) << Name(i);
    }
}

TEST(GauntByRecursion, ExactZeroThroughCancellationComesOutTiny) {
    // The three-term step subtracts two terms of about 0.0415.
    const long double v = GauntByRecursion(3, 5, -2, 4, 5);
    EXPECT_LT(v, -4.8e-18L);
    EXPECT_GT(v, -5.0e-18L);
}

TEST(GauntByRecursion, SwappingTheTwoFunctionsGivesTheSameCoefficient) {
    for (int n = 1; n <= 7; ++n)
        for (int nu = 1; nu <= 7; ++nu)
            for (int m = -n; m <= n; ++m)
                for (int mu = -nu; mu <= nu; ++mu)
                    for (int p = 0; p <= n + nu; ++p) {
                        const long double a = GauntByRecursion(m, n, mu, nu, p);
                        const long double b = GauntByRecursion(mu, nu, m, n, p);
                        if (fabsl(a) < 1e-12L) {
                            EXPECT_LT(fabsl(b), 1e-12L);  // zero, or a cancellation remainder
                            continue;
                        }
                        EXPECT_LE(fabsl(a - b), 1e-15L * fabsl(a))
                            << Name({m, n, mu, nu, p}) << " = " << static_cast<double>(a);
                    }
}

TEST(RecurrenceCoefficients, HaveTheirIntegerValuesAndSymmetry) {
    // ACoef is an integer held exactly; AlphaCoef a quotient rounded to double.
    EXPECT_EQ(ACoef(1, 2, 0, 1, 3), 2.0);     // 3*2*1 - 1*1*4
    EXPECT_EQ(ACoef(-2, 3, 1, 2, 4), -30.0);  // 4*3*(-3) - (-1)*1*6
    EXPECT_EQ(ACoef(1, 2, 1, 2, 5), 0.0);
    EXPECT_EQ(AlphaCoef(1, 1, 1), -8.0 / 3.0);  // (1-0)(1-9)/3
    EXPECT_EQ(AlphaCoef(2, 3, 4), (16.0 - 1.0) * (16.0 - 36.0) / 63.0);
    // The quotient is rounded to extended first, then to double. In the
    // working range this differs from one rounding only at (17, 19, 24),
    // where the exact quotient lies just beside a halfway point of doubles.
    EXPECT_EQ(AlphaCoef(17, 19, 24), -0x1.89eae13577b80p+7);
    EXPECT_EQ(AlphaCoef(19, 17, 24), -0x1.89eae13577b80p+7);
    for (int n = 0; n <= 21; ++n)
        for (int nu = 0; nu <= 21; ++nu)
            for (int p = 0; p <= n + nu + 6; ++p) {
                EXPECT_EQ(AlphaCoef(n, nu, p), AlphaCoef(nu, n, p));
                EXPECT_EQ(ACoef(1, n, 2, nu, p), -ACoef(2, nu, 1, n, p));
            }
}

TEST(GauntByRecursion, IndicesBeyondTheRangeGiveAClearErrorInsteadOfWrapping) {
    // 2n does not fit 32 bits; the factorial of it overflows.
    try {
        GauntByRecursion(0, 2000000000, 0, 1, 2000000001);
        ADD_FAILURE() << "no error";
    } catch (const FloatingPointError& e) { EXPECT_EQ(e.kind(), FloatingPointError::Kind::Overflow); }
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    EXPECT_THROW(GauntByRecursion(0, kMax, 0, kMax, 0), FloatingPointError);
    // Integer products that leave the exact range are refused, not wrapped.
    EXPECT_THROW(AlphaCoef(0, 0, kMax), KernelRangeError);
    EXPECT_THROW(ACoef(1, 0, -1, 0, kMax), KernelRangeError);
    // An order above its degree reaches the factorial of (n - m) = -1.
    try {
        GauntByRecursion(2, 1, 0, 1, 2);
        ADD_FAILURE() << "no error";
    } catch (const FloatingPointError& e) { EXPECT_EQ(e.kind(), FloatingPointError::Kind::DivisionByZero); }
}

}  // namespace
