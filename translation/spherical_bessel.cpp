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

std::string Text(long double v) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", v);
    return buffer;
}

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
    for (int p = 1; p < last && overflowAt == 0; ++p) {
        y[static_cast<std::size_t>(p) + 1] = static_cast<long double>(2 * p + 1) / x * y[static_cast<std::size_t>(p)] -
                                             y[static_cast<std::size_t>(p) - 1];
        if (std::isfinite(y[static_cast<std::size_t>(p) + 1])) continue;
        if (w == Wave::Outgoing)
            throw std::overflow_error("spherical Bessel function y_" + std::to_string(p + 1) + "(" + Text(x) +
                                      ") leaves the extended range: kd is too small for this order");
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

    // j backward from the start, rescaled should it approach overflow (the
    // values that then fall below the range are below it in the end too).
    std::vector<long double> j(static_cast<std::size_t>(maxOrder) + 2);
    const long double tiny = std::ldexp(1.0L, -15000);
    long double above = 0.0L, current = tiny;
    for (int p = start; p > 0; --p) {
        const long double below = static_cast<long double>(2 * p + 1) / x * current - above;
        above = current;
        current = below;
        if (std::fabs(current) > std::ldexp(1.0L, 16000)) {
            const long double down = std::ldexp(1.0L, -16000);
            current *= down;
            above *= down;
            for (long double& v : j) v *= down;
        }
        if (p - 1 <= maxOrder + 1) j[static_cast<std::size_t>(p) - 1] = current;
        if (p <= maxOrder + 1) j[static_cast<std::size_t>(p)] = above;
    }
    const long double scale = (std::fabs(j0) >= std::fabs(j1) || maxOrder < 1) ? j0 / j[0] : j1 / j[1];
    for (int p = 0; p <= maxOrder; ++p) {
        const long double jp = j[static_cast<std::size_t>(p)] * scale;
        z[static_cast<std::size_t>(p)] =
            w == Wave::Regular ? Complex(jp, 0.0L) : Complex(jp, y[static_cast<std::size_t>(p)]);
    }
    return z;
}

}  // namespace gaunt::translation::detail
