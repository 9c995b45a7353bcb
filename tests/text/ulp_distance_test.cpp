// Distances between extended values in ulps: neighbours are 1 apart across
// zero, the subnormal range and a change of exponent; NaN and infinities are
// as far as can be.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include <gaunt/text/number_text.h>

namespace {

using gaunt::text::UlpDistance;

TEST(UlpDistance, CountsTheExtendedValuesBetween) {
    const long double tiny = std::numeric_limits<long double>::denorm_min();
    const long double inf = std::numeric_limits<long double>::infinity();
    constexpr std::uint64_t Most = std::numeric_limits<std::uint64_t>::max();
    struct Case {
        long double a, b;
        std::uint64_t distance;
    };
    const Case cases[] = {
        {1.0L / 3.0L, 1.0L / 3.0L, 0},
        {0.0L, -0.0L, 0},
        {1.0L, std::nextafter(1.0L, 2.0L), 1},
        {1.0L, std::nextafter(1.0L, 0.0L), 1},  // across the change of exponent
        {std::nextafter(1.0L, 0.0L), std::nextafter(1.0L, 2.0L), 2},
        {tiny, -tiny, 2},  // across zero
        {0.0L, 5 * tiny, 5},
        {LDBL_MIN, std::nextafter(LDBL_MIN, 0.0L), 1},  // the largest subnormal
        {LDBL_MIN, 0.0L, std::uint64_t(1) << 63},
        {2.0L, 1.0L, std::uint64_t(1) << 63},
        {-LDBL_MAX, LDBL_MAX, Most},
        {1.0L, inf, Most},
        {std::numeric_limits<long double>::quiet_NaN(), 1.0L, Most},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(UlpDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
        EXPECT_EQ(UlpDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
    }
}

}  // namespace
