#include "legendre.h"

#include <cmath>
#include <numbers>

namespace gaunt::translation::detail {

Angle AngleOf(long double theta) {
    if (theta == 0.0L) return {1.0L, 0.0L, 0.0L};
    if (theta == std::numbers::pi_v<long double>) return {-1.0L, 0.0L, 0.0L};
    // theta/2 is exact; 1 - cos theta = 2 sin^2(theta/2), 1 + cos theta = 2 cos^2(theta/2).
    const long double half = theta / 2.0L;
    const long double c = std::cos(theta);
    const long double fromPole =
        c >= 0.0L ? 2.0L * std::sin(half) * std::sin(half) : 2.0L * std::cos(half) * std::cos(half);
    return {c, std::sin(theta), fromPole};
}

// For each order s upward in degree from P_s^s = (2s-1)!! sin^s theta:
//   P_(s+1)^s = (2s+1) x P_s^s,  (p-s+1) P_(p+1)^s = (2p+1) x P_p^s - (p+s) P_(p-1)^s,
// the direction in which P_p^s is the dominant solution, so stable. Near a
// pole (|x| > 1/2) the same recurrence runs on the differences
// D_p = P_p - P_(p-1) at |x| = 1 - t,
//   (p-s+1) D_(p+1) = (p+s) D_p - (2p+1) t P_p,
// with t = 1 - |x| taken from the half angle: x itself has lost the digits
// of t there (at theta = 1e-8 all but a few), the differences keep them.
// For x < 0 the functions follow from P_p^s(-x) = (-1)^(p+s) P_p^s(x). At
// the poles sin theta = 0 makes every s > 0 exactly 0 and
// P_p^0(+-1) = (+-1)^p comes out exact.
LegendreTable::LegendreTable(int maxDegree, int maxOrder, Angle angle)
    : stride_(static_cast<std::size_t>(maxOrder) + 1),
      values_((static_cast<std::size_t>(maxDegree) + 1) * stride_, 0.0L) {
    const long double x = angle.cos;
    long double diagonal = 1.0L;  // P_s^s
    for (int s = 0; s <= maxOrder && s <= maxDegree; ++s) {
        if (s > 0) diagonal *= static_cast<long double>(2 * s - 1) * angle.sin;
        long double previous = 0.0L, current = diagonal;
        values_[static_cast<std::size_t>(s) * stride_ + static_cast<std::size_t>(s)] = current;
        if (angle.fromPole < 0.5L) {
            NearPole(maxDegree, s, angle, diagonal);
            continue;
        }
        for (int p = s; p < maxDegree; ++p) {
            const long double next =
                (static_cast<long double>(2 * p + 1) * x * current - static_cast<long double>(p + s) * previous) /
                static_cast<long double>(p - s + 1);
            previous = current;
            current = next;
            values_[static_cast<std::size_t>(p + 1) * stride_ + static_cast<std::size_t>(s)] = current;
        }
    }
}

void LegendreTable::NearPole(int maxDegree, int s, Angle angle, long double diagonal) {
    const long double t = angle.fromPole;
    const bool south = angle.cos < 0.0L;
    long double current = diagonal, difference = diagonal;  // P_s^s at |x|, P_s^s - P_(s-1)^s
    const auto store = [&](int p, long double value) {
        values_[static_cast<std::size_t>(p) * stride_ + static_cast<std::size_t>(s)] =
            south && (p + s) % 2 != 0 ? -value : value;
    };
    store(s, current);
    for (int p = s; p < maxDegree; ++p) {
        difference =
            (static_cast<long double>(p + s) * difference - static_cast<long double>(2 * p + 1) * t * current) /
            static_cast<long double>(p - s + 1);
        current += difference;
        store(p + 1, current);
    }
}

long double OrderRatio(int p, int s) {
    long double r = 1.0L;
    for (int k = p - s + 1; k <= p + s; ++k) r /= static_cast<long double>(k);
    return r;
}

}  // namespace gaunt::translation::detail
