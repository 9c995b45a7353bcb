/*
 * Tabulates what depends on the displacement alone. The constructor multiplies each radial value
 * by the Legendre values of its degree, one row per order s, and stores the phases shifted by
 * maxOrder so that negative s can be looked up.
 */
#include "wave_table.h"

#include <cmath>

#include "legendre.h"
#include "spherical_bessel.h"

namespace gaunt::translation::detail {

Complex UnitPhase(int k, long double phi) {
    // Zero must leave early, as ilogb gives no usable exponent for it.
    if (k == 0 || phi == 0.0L) return {1.0L, 0.0L};
    // phi = high + low with high holding 32 bits, so k high (|k| < 2^20) is
    // exact; k phi = sum + error exactly (two-sum).
    const long double high = std::ldexp(std::nearbyint(std::ldexp(phi, 31 - std::ilogb(phi))), std::ilogb(phi) - 31);
    const long double a = static_cast<long double>(k) * high, b = static_cast<long double>(k) * (phi - high);
    const long double sum = a + b;
    const long double virtualB = sum - a;
    const long double error = (a - (sum - virtualB)) + (b - virtualB);
    const long double c = std::cos(sum), s = std::sin(sum);
    // First-order correction for the tiny error: cos(sum + error) is about c - error s, and
    // sin(sum + error) about s + error c.
    return {c - error * s, s + error * c};
}

WaveTable::WaveTable(int maxDegree, int maxOrder, const Displacement& d, Wave w)
    : maxOrder_(maxOrder),
      stride_(static_cast<std::size_t>(maxDegree) + 1),
      values_((static_cast<std::size_t>(maxOrder) + 1) * stride_),
      phases_(2 * static_cast<std::size_t>(maxOrder) + 1) {
    const std::vector<Complex> z = RadialFunctions(maxDegree, d.kd, w);
    const LegendreTable legendre(maxDegree, maxOrder, AngleOf(d.theta));
    // Entries with p < s are skipped and keep their initial zero.
    for (int s = 0; s <= maxOrder; ++s)
        for (int p = s; p <= maxDegree; ++p)
            values_[static_cast<std::size_t>(s) * stride_ + static_cast<std::size_t>(p)] =
                z[static_cast<std::size_t>(p)] * legendre(p, s);
    for (int s = -maxOrder; s <= maxOrder; ++s) phases_[static_cast<std::size_t>(s + maxOrder)] = UnitPhase(s, d.phi);
}

}  // namespace gaunt::translation::detail
