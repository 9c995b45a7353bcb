#pragma once
// The coefficients with which d/dz and d/dx +- i d/dy move the orthonormal
// waves psi_nm = z_n Y_n^m between neighbouring degrees (lengths in units
// of 1/k), the same for every kind of wave:
//   d/dz psi_nm = a(n-1,m) psi_{n-1,m} - a(n,m) psi_{n+1,m},
//   (d/dx + i d/dy) psi_nm = -b1(n,m) psi_{n-1,m+1} - b2(n,m) psi_{n+1,m+1},
// with a(l,m) = sqrt((l+1+m)(l+1-m)/((2l+1)(2l+3))), b1(l,m) =
// sqrt((l-m)(l-m-1)/((2l-1)(2l+1))), b2(l,m) = sqrt((l+m+1)(l+m+2)/((2l+1)(2l+3))).
// Each is 0 where its wave does not exist (a negative degree, |m| > l).
#include <cmath>

namespace gaunt::translation::detail {

inline long double RootOf(long long product) {
    return product > 0 ? std::sqrt(static_cast<long double>(product)) : 0.0L;
}

// a(l, m)
inline long double Axial(int l, int m) {
    if (l < 0) return 0.0L;
    return RootOf(static_cast<long long>(l + 1 + m) * (l + 1 - m)) /
           std::sqrt(static_cast<long double>(2 * l + 1) * static_cast<long double>(2 * l + 3));
}

// b1(l, m)
inline long double Lower(int l, int m) {
    if (l < 1) return 0.0L;
    return RootOf(static_cast<long long>(l - m) * (l - m - 1)) /
           std::sqrt(static_cast<long double>(2 * l - 1) * static_cast<long double>(2 * l + 1));
}

// b2(l, m)
inline long double Raise(int l, int m) {
    if (l < 0) return 0.0L;
    return RootOf(static_cast<long long>(l + m + 1) * (l + m + 2)) /
           std::sqrt(static_cast<long double>(2 * l + 1) * static_cast<long double>(2 * l + 3));
}

}  // namespace gaunt::translation::detail
