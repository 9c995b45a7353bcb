/*
 * Turns the raw a and bhat families into signed, scaled coefficients of the two q-sums, and
 * supplies the factorials from which the Xu normalisation ratio is built.
 */
#include "index_parts.h"

namespace gaunt::translation::detail {

// Both vectors are overwritten and need n >= 1, as the scale divides by n(n+1).
void IndexParts(correctly_rounded::FamilyWriter& families, int m, int n, int mu, int nu,
                std::vector<long double>& alpha, std::vector<long double>& beta) {
    families.A(-m, n, mu, nu, alpha);
    families.BHat(-m, n, mu, nu, beta);
    const long double scale = static_cast<long double>(2 * n + 1) / static_cast<long double>(2 * n * (n + 1));
    const long long degrees = static_cast<long long>(n) * (n + 1) + static_cast<long long>(nu) * (nu + 1);
    for (std::size_t q = 0; q < alpha.size(); ++q) {
        const long long p = n + nu - 2 * static_cast<long long>(q);
        const long double sign = (m + n + static_cast<int>(q)) % 2 == 0 ? 1.0L : -1.0L;
        // For n = 1, nu = 2, q = 0: p = 3 and the bracket is 2 + 6 - 12 = -4.
        alpha[q] *= sign * scale * static_cast<long double>(degrees - p * (p + 1));
    }
    // bhat at q = 0 always vanishes (p+1 = n+nu+1 leaves the triangle).
    beta.erase(beta.begin());
    for (std::size_t i = 0; i < beta.size(); ++i) {
        // The erase moved every entry down one place, so beta[0] belongs to q = 1.
        const int q = static_cast<int>(i) + 1;
        const long double sign = (m + n + q + 1) % 2 == 0 ? 1.0L : -1.0L;
        beta[i] *= sign * scale;
    }
}

// Indices run to 2 maxDegree because n + m reaches 2n; lookups are unchecked.
Factorials::Factorials(int maxDegree) : values_(2 * static_cast<std::size_t>(maxDegree) + 1) {
    values_[0] = 1.0L;
    for (std::size_t k = 1; k < values_.size(); ++k) values_[k] = values_[k - 1] * static_cast<long double>(k);
}

}  // namespace gaunt::translation::detail

namespace gaunt::translation::detail {

// With m = n = mu = 1, nu = 2 the size is 5·1!·2!/(3·3!·0!) = 5/9, times i.
Complex XuFactor(const Factorials& f, int m, int n, int mu, int nu) {
    const long double size = static_cast<long double>(2 * nu + 1) * f(nu - mu) * f(n + m) /
                             (static_cast<long double>(2 * n + 1) * f(nu + mu) * f(n - m));
    // Adding 4 mends C++'s negative remainder: nu - n = -1 gives 3, thus -i.
    switch (((nu - n) % 4 + 4) % 4) {  // i^(nu-n)
        case 0: return {size, 0.0L};
        case 1: return {0.0L, size};
        case 2: return {-size, 0.0L};
        default: return {0.0L, -size};
    }
}

}  // namespace gaunt::translation::detail
