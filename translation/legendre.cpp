#include "legendre.h"

#include <cmath>
#include <numbers>

namespace gaunt::translation::detail {

Angle AngleOf(long double theta) {
    if (theta == 0.0L) return {1.0L, 0.0L};
    if (theta == std::numbers::pi_v<long double>) return {-1.0L, 0.0L};
    return {std::cos(theta), std::sin(theta)};
}

// For each order s upward in degree from P_s^s = (2s-1)!! sin^s theta:
//   P_(s+1)^s = (2s+1) x P_s^s,  (p-s+1) P_(p+1)^s = (2p+1) x P_p^s - (p+s) P_(p-1)^s,
// the direction in which P_p^s is the dominant solution, so stable. At the
// poles sin theta = 0 makes every s > 0 exactly 0 and P_p^0(+-1) = (+-1)^p
// comes out exact.
LegendreTable::LegendreTable(int maxDegree, int maxOrder, Angle angle)
    : stride_(static_cast<std::size_t>(maxOrder) + 1),
      values_((static_cast<std::size_t>(maxDegree) + 1) * stride_, 0.0L) {
    const long double x = angle.cos;
    long double diagonal = 1.0L;  // P_s^s
    for (int s = 0; s <= maxOrder && s <= maxDegree; ++s) {
        if (s > 0) diagonal *= static_cast<long double>(2 * s - 1) * angle.sin;
        long double previous = 0.0L, current = diagonal;
        values_[static_cast<std::size_t>(s) * stride_ + static_cast<std::size_t>(s)] = current;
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

long double OrderRatio(int p, int s) {
    long double r = 1.0L;
    for (int k = p - s + 1; k <= p + s; ++k) r /= static_cast<long double>(k);
    return r;
}

}  // namespace gaunt::translation::detail
