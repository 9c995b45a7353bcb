#pragma once
// The normalisations of the coefficients, as factors of whole waves: with
// g_mn = 1 (plain), E_mn = i^n (2n+1)(n-m)!/(n+m)! (xu) or
// gamma_mn = sqrt[(2n+1)(n-m)!/(4 pi n(n+1)(n+m)!)] (orthonormal), the
// coefficient of the normalisation g is (g_{mu nu}/g_mn) times the plain one.
// The direct method computes plain values and the rotation orthonormal ones;
// both are brought to the normalisation asked for here and nowhere else.
#include <vector>

#include <gaunt/translation/translation.h>

#include "index_parts.h"

namespace gaunt::translation::detail {

class NormalizationFactors {
public:
    // Every wave (n, m), n <= order.
    NormalizationFactors(const Factorials& f, int order);

    // The factor of element row (n, m), column (nu, mu) from the plain
    // normalisation to z, and from the orthonormal one to z.
    Complex FromPlain(Normalization z, int m, int n, int mu, int nu) const;
    Complex FromOrthonormal(Normalization z, int m, int n, int mu, int nu) const;

    // h_z of the wave at `index` (degree n), such that the element of z is
    // h_z(column) / h_z(row) times the orthonormal one: 1/gamma, E/gamma, 1.
    Complex OfWave(Normalization z, int index, int n) const;

private:
    // |g| of the wave at `index` for z.
    long double Size(Normalization z, int index) const;
    std::vector<long double> gamma_, e_;
};

// i^k times a real size.
Complex TimesIPower(int k, long double size);

}  // namespace gaunt::translation::detail
