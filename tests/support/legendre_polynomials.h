#pragma once
// Exact polynomial algebra over the rationals for the tests that check Gaunt
// coefficients against the associated Legendre functions themselves,
// independently of how the coefficients are computed.
//
// For order k >= 0, P_l^k(x) = (1-x^2)^(k/2) d^k/dx^k P_l(x), and
// P_l^(-k) = (-1)^k (l-k)!/(l+k)! P_l^k.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include <gmpxx.h>

namespace legendre_test {

using Polynomial = std::vector<mpq_class>;  // coefficient of x^i at index i; {} is zero

inline Polynomial Add(const Polynomial& a, const Polynomial& b) {
    Polynomial sum(std::max(a.size(), b.size()));
    for (std::size_t i = 0; i < a.size(); ++i) sum[i] += a[i];
    for (std::size_t i = 0; i < b.size(); ++i) sum[i] += b[i];
    return sum;
}

inline Polynomial Scale(const Polynomial& a, const mpq_class& factor) {
    Polynomial scaled(a);
    for (mpq_class& c : scaled) c *= factor;
    return scaled;
}

inline Polynomial Multiply(const Polynomial& a, const Polynomial& b) {
    if (a.empty() || b.empty()) return {};
    Polynomial product(a.size() + b.size() - 1);
    for (std::size_t i = 0; i < a.size(); ++i)
        for (std::size_t j = 0; j < b.size(); ++j) product[i + j] += a[i] * b[j];
    return product;
}

inline Polynomial Derivative(const Polynomial& a, int times = 1) {
    Polynomial d = a;
    for (int t = 0; t < times && !d.empty(); ++t) {
        for (std::size_t i = 1; i < d.size(); ++i) d[i - 1] = d[i] * static_cast<long>(i);
        d.pop_back();
    }
    return d;
}

// P_0 .. P_last by Bonnet's recursion (l+1) P_(l+1) = (2l+1) x P_l - l P_(l-1).
inline std::vector<Polynomial> LegendrePolynomials(int last) {
    std::vector<Polynomial> p{{1}, {0, 1}};
    for (int l = 1; l < last; ++l) {
        Polynomial next(static_cast<std::size_t>(l) + 2);
        for (std::size_t i = 0; i < p[l].size(); ++i) next[i + 1] += p[l][i] * mpq_class(2 * l + 1, l + 1);
        for (std::size_t i = 0; i < p[l - 1].size(); ++i) next[i] -= p[l - 1][i] * mpq_class(l, l + 1);
        p.push_back(next);
    }
    return p;
}

inline mpq_class Factorial(int k) {
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(k));
    return mpq_class(f);
}

// The factor s with P_l^k = s (1-x^2)^(|k|/2) d^|k|/dx^|k| P_l.
inline mpq_class OrderFactor(int l, int k) {
    if (k >= 0) return 1;
    const mpq_class ratio = Factorial(l + k) / Factorial(l - k);
    return k % 2 == 0 ? ratio : mpq_class(-ratio);
}

// P_l^k divided by (1-x^2)^(|k|/2), from `legendre` = P_0 .. P_L with L >= l.
inline Polynomial AssociatedLegendrePart(const std::vector<Polynomial>& legendre, int l, int k) {
    return Scale(Derivative(legendre[static_cast<std::size_t>(l)], std::abs(k)), OrderFactor(l, k));
}

}  // namespace legendre_test
