#include "checks.h"
#include "spherical_bessel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

// y_p is the dominant solution of z_(p+1) = (2p+1)/x z_p - z_(p-1) for
// increasing p, so it is taken forward from y_0 = -cos x/x and
// y_1 = -cos x/x^2 - sin x/x (no cancellation between the two terms). j_p is
// the minimal one: it is taken backward (Miller) from an order far enough
// above both maxOrder and x that the start's error has died away, then scaled
// to j_0 = sin x/x or j_1 = (sin x - x cos x)/x^2, whichever is larger.
// Where p < x both solutions oscillate and either direction is neutral: for
// x beyond 1e5 (far above any order asked for) j is taken forward as well,
// which spares the backward recurrence its x steps.
namespace gaunt::translation::detail {

namespace {

// The start of the backward recurrence: the first order where y has grown
// 1e24 beyond its largest modulus up to max(maxOrder, x). The relative error
// a start of 1 on 0 leaves in j_p below is then about (y_p/y_start)^2 < 1e-48.
int MillerStart(int maxOrder, long double x, long double largestY, long double y0, long double y1, int at) {
    const long double target = largestY * 1e24L;
    long double previous = y0, current = y1;
    int p = at;
    while (std::fabs(current) < target || p < maxOrder + 2) {
        const long double next = static_cast<long double>(2 * p + 1) / x * current - previous;
        previous = current;
        current = next;
        ++p;
    }
    return p + 1;
}

constexpr long double ForwardAbove = 1e5L;

// The x below which |y_p(x)| ~ (2p-1)!!/x^(p+1) exceeds the largest
// extended value (about 2^16384), with a margin of a few percent.
long double SmallestArgument(int p) {
    long double logFactor = 0.0L;  // log2 (2p-1)!!
    for (int k = 1; k <= p; ++k) logFactor += std::log2(static_cast<long double>(2 * k - 1));
    return 1.03L * std::exp2((logFactor - 16384.0L) / static_cast<long double>(p + 1));
}

}  // namespace

std::vector<Complex> RadialFunctions(int maxOrder, long double x, Wave w) {
    const long double s = std::sin(x), c = std::cos(x);
    // y forward up to max(maxOrder, x): its values and largest modulus.
    const bool forward = x > ForwardAbove;
    const int last = forward ? std::max(maxOrder, 1) : std::max(maxOrder, static_cast<int>(x) + 1);
    std::vector<long double> y(static_cast<std::size_t>(last) + 1);
    y[0] = -c / x;
    if (last >= 1) y[1] = -c / (x * x) - s / x;
    // Regular waves need y only to place the start of j's recurrence: where
    // y overflows, j decays so steeply that a few orders above maxOrder do.
    int overflowAt = 0;
    for (int p = 0; p <= std::min(last, 1); ++p)
        if (w == Wave::Outgoing && p <= maxOrder && !std::isfinite(y[static_cast<std::size_t>(p)]))
            throw OutsideExtendedRange("spherical Bessel function y_" + std::to_string(p) +
                                       "(kd), kd = " + ValueText(x) +
                                       ", leaves the extended range: the outgoing wave of order " + std::to_string(p) +
                                       " needs kd of at least about " + ValueText(SmallestArgument(p)));
    for (int p = 1; p < last && overflowAt == 0; ++p) {
        y[static_cast<std::size_t>(p) + 1] = static_cast<long double>(2 * p + 1) / x * y[static_cast<std::size_t>(p)] -
                                             y[static_cast<std::size_t>(p) - 1];
        if (std::isfinite(y[static_cast<std::size_t>(p) + 1])) continue;
        if (w == Wave::Outgoing && p + 1 <= maxOrder)
            throw OutsideExtendedRange(
                "spherical Bessel function y_" + std::to_string(p + 1) + "(kd), kd = " + ValueText(x) +
                ", leaves the extended range: the outgoing wave of order " + std::to_string(p + 1) +
                " needs kd of at least about " + ValueText(SmallestArgument(p + 1)));
        overflowAt = p + 1;
    }
    const long double j0 = s / x, j1 = (s - x * c) / (x * x);
    std::vector<Complex> z(static_cast<std::size_t>(maxOrder) + 1);
    if (forward) {
        long double previous = j0, current = j1;
        for (int p = 0; p <= maxOrder; ++p) {
            const long double jp = p == 0 ? j0 : current;
            if (p >= 1) {
                const long double next = static_cast<long double>(2 * p + 1) / x * current - previous;
                previous = current;
                current = next;
            }
            z[static_cast<std::size_t>(p)] =
                w == Wave::Regular ? Complex(jp, 0.0L) : Complex(jp, y[static_cast<std::size_t>(p)]);
        }
        return z;
    }

    int start = maxOrder + 8;
    if (overflowAt == 0) {
        long double largest = 0.0L;
        for (long double v : y) largest = std::max(largest, std::fabs(v));
        start = MillerStart(maxOrder, x, largest, y[static_cast<std::size_t>(last) - 1],
                            y[static_cast<std::size_t>(last)], last);
    }
    // Below about 1e-4900 the step factor (2p+1)/x itself leaves the range;
    // there sin x/x = 1 and x/3 are j_0 and j_1 to the last bit, and every
    // higher order lies below the smallest subnormal.
    if (!std::isfinite(static_cast<long double>(2 * start + 1) / x)) {
        for (int p = 0; p <= maxOrder; ++p) {
            const long double jp = p == 0 ? 1.0L : p == 1 ? x / 3.0L : 0.0L;
            z[static_cast<std::size_t>(p)] =
                w == Wave::Regular ? Complex(jp, 0.0L) : Complex(jp, y[static_cast<std::size_t>(p)]);
        }
        return z;
    }

    // j backward from the start, each value held as a significand near 1
    // and a binary exponent: the pair is renormalised before every step, so
    // no step (whose factor (2p+1)/x may be 1e4900) can overflow, and the
    // orders whose values fall far below the others keep their digits.
    std::vector<long double> j(static_cast<std::size_t>(maxOrder) + 2);
    std::vector<long> exponent(j.size());
    long scale = 0;
    long double above = 0.0L, current = 1.0L;
    for (int p = start; p > 0; --p) {
        const int e = std::ilogb(current);
        current = std::ldexp(current, -e);
        above = std::ldexp(above, -e);
        scale += e;
        const long double below = static_cast<long double>(2 * p + 1) / x * current - above;
        above = current;
        current = below;
        if (p - 1 <= maxOrder + 1) {
            j[static_cast<std::size_t>(p) - 1] = current;
            exponent[static_cast<std::size_t>(p) - 1] = scale;
        }
        if (p <= maxOrder + 1) {
            j[static_cast<std::size_t>(p)] = above;
            exponent[static_cast<std::size_t>(p)] = scale;
        }
    }
    // Scaled to j_0 = sin x/x or j_1 = (sin x - x cos x)/x^2, the larger.
    const std::size_t anchor = (std::fabs(j0) >= std::fabs(j1) || maxOrder < 1) ? 0 : 1;
    const long double ratio = (anchor == 0 ? j0 : j1) / j[anchor];
    for (int p = 0; p <= maxOrder; ++p) {
        const long shift = std::clamp(exponent[static_cast<std::size_t>(p)] - exponent[anchor], -40000L, 40000L);
        const long double jp = std::ldexp(j[static_cast<std::size_t>(p)] * ratio, static_cast<int>(shift));
        z[static_cast<std::size_t>(p)] =
            w == Wave::Regular ? Complex(jp, 0.0L) : Complex(jp, y[static_cast<std::size_t>(p)]);
    }
    return z;
}
}  // namespace gaunt::translation::detail
