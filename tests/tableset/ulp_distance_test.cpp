// Distances between extended values in ulps: neighbours are 1 apart across
// zero, the subnormal range and a change of exponent; values of opposite
// sign or far apart are counted in full; NaN and infinities are as far as
// can be.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>

#include "ulp_distance.h"

namespace {

using gaunt::tableset::detail::UlpDistance;

TEST(UlpDistance, CountsTheExtendedValuesBetween) {
    const long double tiny = std::numeric_limits<long double>::denorm_min();
    const long double inf = std::numeric_limits<long double>::infinity();
    using Count = unsigned __int128;
    constexpr Count Most = ~Count(0);
    constexpr Count Binade = Count(1) << 63;  // the extended values of one exponent
    struct Case {
        long double a, b;
        Count distance;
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
        {LDBL_MIN, 0.0L, Binade},
        {2.0L, 1.0L, Binade},
        // Opposite signs: each value's count from zero, added.
        {-1.0L, 1.0L, 2 * 16383 * Binade},
        {-LDBL_MAX, LDBL_MAX, 2 * (32767 * Binade - 1)},
        {std::ldexp(1.0L, -16000), std::ldexp(1.0L, 16000), 32000 * Binade},
        {1.0L, inf, Most},
        {std::numeric_limits<long double>::quiet_NaN(), 1.0L, Most},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(UlpDistance(c.a, c.b) == c.distance) << c.a << " " << c.b;
        EXPECT_TRUE(UlpDistance(c.b, c.a) == c.distance) << c.b << " " << c.a;
    }
}

}  // namespace
