// One pair A, B straight from its definition, without the symmetries the
// matrices use: the reference the matrices are checked against.
#include <gaunt/translation/translation.h>

#include <cstdlib>

#include "checks.h"
#include "index_parts.h"
#include "legendre.h"
#include "spherical_bessel.h"
#include "wave_table.h"

namespace gaunt::translation {

Pair Coefficients(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z) {
    detail::CheckIndices(m, n, mu, nu);
    detail::CheckDisplacement(d);
    const int s = mu - m, order = std::abs(s);
    const int top = n + nu + 1;
    const std::vector<Complex> radial = detail::RadialFunctions(top, d.kd, w);
    const detail::LegendreTable legendre(top, order, detail::AngleOf(d.theta));
    // P_p^s, also for s < 0.
    const auto P = [&](int p) {
        const long double positive = legendre(p, order);
        if (s >= 0) return positive;
        return (order % 2 == 0 ? 1.0L : -1.0L) * detail::OrderRatio(p, order) * positive;
    };

    correctly_rounded::FamilyWriter families(std::max(n, nu));
    std::vector<long double> alpha, beta;
    detail::IndexParts(families, m, n, mu, nu, alpha, beta);
    Complex sumA = 0.0L, sumB = 0.0L;
    for (std::size_t q = 0; q < alpha.size(); ++q) {
        const int p = n + nu - 2 * static_cast<int>(q);
        sumA += alpha[q] * radial[static_cast<std::size_t>(p)] * P(p);
    }
    for (std::size_t i = 0; i < beta.size(); ++i) {
        const int p = n + nu - 2 * (static_cast<int>(i) + 1);
        sumB += beta[i] * radial[static_cast<std::size_t>(p) + 1] * P(p + 1);
    }
    const Complex phase = detail::UnitPhase(s, d.phi);
    Pair result{phase * sumA, Complex(0.0L, 1.0L) * phase * sumB};
    if (z == Normalization::Xu) {
        const Complex factor = detail::XuFactor(detail::Factorials(std::max(n, nu)), m, n, mu, nu);
        result.A *= factor;
        result.B *= factor;
    }
    return result;
}

}  // namespace gaunt::translation
