// The distance of two extended values in ulps (see number_text.h).
#include <gaunt/text/number_text.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace gaunt::text {
namespace {

static_assert(LDBL_MANT_DIG == 64 && LDBL_MIN_EXP == -16381, "the x87 extended format");

using Int128 = __int128;

// The extended values in order, numbered: consecutive values have
// consecutive numbers, zero is 0, and -x is the negative of x. For a
// positive value the number is the significand (integer bit included) of
// the value's encoding, plus 2^63 for each biased exponent above 1.
Int128 OrderNumber(long double value) {
    if (value == 0.0L) return 0;
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    // |value| = significand * 2^(exponent - 64); its biased exponent:
    const int biased = exponent - 1 + 16383;
    Int128 magnitude;
    if (biased >= 1)
        magnitude = Int128(biased - 1) * (Int128(1) << 63) + significand;
    else  // subnormal: the encoded significand is the value in units of 2^-16445
        magnitude = significand >> (1 - biased);
    return std::signbit(value) ? -magnitude : magnitude;
}

}  // namespace

std::uint64_t UlpDistance(long double a, long double b) {
    constexpr std::uint64_t Most = std::numeric_limits<std::uint64_t>::max();
    if (!std::isfinite(a) || !std::isfinite(b)) return Most;
    const Int128 difference = OrderNumber(a) - OrderNumber(b);
    const Int128 distance = difference < 0 ? -difference : difference;
    return distance > Int128(Most) ? Most : static_cast<std::uint64_t>(distance);
}

}  // namespace gaunt::text
