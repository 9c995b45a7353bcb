// The end test of a short wait on the 32-bit millisecond counter.
#include <gtest/gtest.h>

#include "tick_wait.h"

using gaunt::platform::TickCount32;
using gaunt::platform::TicksElapsed;

namespace {

TEST(TicksElapsed, ComparesTheSignedDifference) {
    struct Case {
        std::uint32_t start, now;
        std::int32_t ms;
        bool elapsed;
    };
    const Case cases[] = {
        {1000, 1000, 1, false},
        {1000, 1001, 1, true},
        {1000, 1000, 0, true},  // a zero wait ends at once
        {1000, 1009, 10, false},
        {1000, 1010, 10, true},
        {0xFFFFFFFFu, 0u, 1, true},  // the counter wraps between readings
        {0xFFFFFFF0u, 0x0000000Au, 26, true},
        {0xFFFFFFF0u, 0x00000009u, 26, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.start << " -> " << c.now << ", " << c.ms << " ms");
        EXPECT_EQ(TicksElapsed(c.start, c.now, c.ms), c.elapsed);
    }
}

TEST(TickCount32, AdvancesWithTime) {
    const std::uint32_t t0 = TickCount32();
    std::uint32_t t = t0;
    while (!TicksElapsed(t0, t, 2)) t = TickCount32();
    EXPECT_GE(static_cast<std::int32_t>(t - t0), 2);
}

}  // namespace
