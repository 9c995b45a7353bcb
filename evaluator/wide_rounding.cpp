#include "wide_rounding.h"

#include <atomic>
#include <cstdint>
#include <cstring>

#include "exact_path_probe.h"

// With y's significand Y = H 2^64 + L (H the leading 64 bits) and Y < 2^128
// units, |x| lies in [Y, Y + 2^9) units. The midpoint between H and H + 1 is
// at L = 2^63. If L <= 2^63 - Margin (Margin = 2^11 > 2^9), |x| is below it
// and rounds to H; if L > 2^63, |x| is above it and below the midpoint after
// H + 1 (at least 2^63 units further, also across a power of two, where the
// spacing only grows), so it rounds to H + 1. Otherwise the exact path decides.
namespace gaunt::correctly_rounded::detail {

namespace {

constexpr std::uint64_t Half = std::uint64_t{1} << 63;
constexpr std::uint64_t Margin = std::uint64_t{1} << 11;

std::atomic<std::uint64_t> exactPathCount{0};
std::atomic<int> forcedExactPath{0};

// sign * significand * 2^(exponent - 63), significand with its top bit set;
// false when that lies outside the normal extended range.
bool MakeNormalExtended(bool negative, std::uint64_t significand, long exponent, long double& out) {
    const long biased = exponent + 16383;
    if (biased < 1 || biased > 32766) return false;
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &significand, 8);
    const auto signAndExponent = static_cast<std::uint16_t>((negative ? 0x8000 : 0) | biased);
    std::memcpy(bytes + 8, &signAndExponent, 2);
    std::memcpy(&out, bytes, sizeof out);
    return true;
}

}  // namespace

bool RoundWide(const WideReal& y, bool negative, long double& out) {
    if (forcedExactPath.load(std::memory_order_relaxed) != 0) return false;
    auto high = static_cast<std::uint64_t>(y.significand >> 64);
    const auto low = static_cast<std::uint64_t>(y.significand);
    long exponent = static_cast<long>(y.exponent) + 127;  // of the leading bit
    if (low > Half) {
        if (++high == 0) {  // carried into the next binade
            high = Half;
            ++exponent;
        }
    } else if (low > Half - Margin) {
        return false;
    }
    return MakeNormalExtended(negative, high, exponent, out);
}

void CountExactPath() { exactPathCount.fetch_add(1, std::memory_order_relaxed); }

}  // namespace gaunt::correctly_rounded::detail

namespace gaunt::correctly_rounded::probe {

std::uint64_t ExactPathCount() { return detail::exactPathCount.load(); }

ForceExactPath::ForceExactPath() { detail::forcedExactPath.fetch_add(1); }
ForceExactPath::~ForceExactPath() { detail::forcedExactPath.fetch_sub(1); }

}  // namespace gaunt::correctly_rounded::probe
