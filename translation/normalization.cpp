/*
 * Tabulates the real size of each wave once, then divides table entries to get the factors that
 * carry coefficients between normalisations. Size picks the table for the factor methods, which
 * check no index against the order given at construction. The tables hold magnitudes only, so the
 * Xu power of i is attached last, through TimesIPower.
 */
#include "normalization.h"

#include <cmath>
#include <numbers>

namespace gaunt::translation::detail {

Complex TimesIPower(int k, long double size) {
    // A C++ remainder keeps the sign of k, hence the added 4: k = -1 gives 3, the factor -i.
    switch ((k % 4 + 4) % 4) {
        case 0: return {size, 0.0L};
        case 1: return {0.0L, size};
        case 2: return {-size, 0.0L};
        default: return {0.0L, -size};
    }
}

NormalizationFactors::NormalizationFactors(const Factorials& f, int order) {
    const auto waves = static_cast<std::size_t>(MatrixSize(order));
    gamma_.resize(waves);
    e_.resize(waves);
    for (int n = 1; n <= order; ++n)
        for (int m = -n; m <= n; ++m) {
            const auto at = static_cast<std::size_t>(MatrixIndex(n, m));
            const long double ratio = f(n - m) / f(n + m);
            const auto twoNPlus1 = static_cast<long double>(2 * n + 1);
            // For n = m = 1 the ratio is 0!/2! = 1/2, so this is 3/2.
            e_[at] = twoNPlus1 * ratio;
            gamma_[at] = std::sqrt(twoNPlus1 * ratio /
                                   (4.0L * std::numbers::pi_v<long double> * static_cast<long double>(n) *
                                    static_cast<long double>(n + 1)));
        }
}

long double NormalizationFactors::Size(Normalization z, int index) const {
    const auto at = static_cast<std::size_t>(index);
    switch (z) {
        case Normalization::Xu: return e_[at];
        case Normalization::Orthonormal: return gamma_[at];
        case Normalization::Plain: break;
    }
    return 1.0L;
}

Complex NormalizationFactors::FromPlain(Normalization z, int m, int n, int mu, int nu) const {
    if (z == Normalization::Plain) return {1.0L, 0.0L};
    const long double size = Size(z, MatrixIndex(nu, mu)) / Size(z, MatrixIndex(n, m));
    // i^nu / i^n leaves i^(nu - n), a negative power when the column degree is the lower.
    return z == Normalization::Xu ? TimesIPower(nu - n, size) : Complex{size, 0.0L};
}

Complex NormalizationFactors::FromOrthonormal(Normalization z, int m, int n, int mu, int nu) const {
    if (z == Normalization::Orthonormal) return {1.0L, 0.0L};
    const auto row = static_cast<std::size_t>(MatrixIndex(n, m)),
               column = static_cast<std::size_t>(MatrixIndex(nu, mu));
    // Dividing out gamma_column / gamma_row returns to plain, and the sizes of z then apply; for
    // plain z they are 1.
    const long double size =
        Size(z, static_cast<int>(column)) * gamma_[row] / (gamma_[column] * Size(z, static_cast<int>(row)));
    return z == Normalization::Xu ? TimesIPower(nu - n, size) : Complex{size, 0.0L};
}

Complex NormalizationFactors::OfWave(Normalization z, int index, int n) const {
    const long double size = Size(z, index) / gamma_[static_cast<std::size_t>(index)];
    return z == Normalization::Xu ? TimesIPower(n, size) : Complex{size, 0.0L};
}

}  // namespace gaunt::translation::detail
