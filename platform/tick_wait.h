#pragma once
// The millisecond tick counter and the test that ends a short wait.
#include <cstdint>

namespace gaunt::platform {

// Milliseconds of a monotonic clock, kept to 32 bits: the counter wraps
// around after about 49.7 days, and every user of it must allow for that.
std::uint32_t TickCount32();

// True once tick `now` lies `ms` or more after `start`. The difference is
// taken as a 32-bit signed number, so a wrap of the counter between the two
// readings does no harm.
constexpr bool TicksElapsed(std::uint32_t start, std::uint32_t now, std::int32_t ms) {
    return static_cast<std::int32_t>(now - start) >= ms;
}

}  // namespace gaunt::platform
