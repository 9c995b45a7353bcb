#pragma once
// Error bounds carried beside the elements of a translation's rows: for
// each element an upper bound on |computed - exact| (the complex modulus, so
// on each part as well), in the normalisation of the values.
namespace gaunt::translation::detail {

// Arrays laid out as the rows of A and B being formed; a null member is a
// bound not wanted, and a request that wants none costs what it cost before.
struct ElementBounds {
    long double* a = nullptr;
    long double* b = nullptr;
};
inline bool Wanted(const ElementBounds& bounds) { return bounds.a != nullptr || bounds.b != nullptr; }

// The unit roundoff of the extended type, 2^-64.
inline constexpr long double Roundoff = 0x1p-64L;

}  // namespace gaunt::translation::detail

namespace gaunt::translation::detail {

// The rotation's bound on element (n, m; nu, mu) is u times (this multiple
// + kd) times sum_k |d^n_{mk}| S^k_{n nu} |d^nu_{mu k}| (folded over k and
// -k, rows m and -m alike), S^k the size the coaxial recurrences carry
// (coaxial_sizes.h). The multiple stands for the sum's own rounding
// (2 min(n, nu) + 1 terms) and for the errors of its factors: Wigner's d by
// a stable recurrence in the degree (a few units of roundoff per degree),
// the coaxial values by their recurrences in order and degree (about one
// unit per step, up to n + nu steps); kd for j's backward recurrence
// through the range where it oscillates (direct_rows.cpp). Held to the
// certified values over poles, kd from 1e-3 to 1000, orders up to 14 and
// both waves, the worst error measured is below a fifth of this bound.
long double RotationBoundMultiple(int n, int nu);

}  // namespace gaunt::translation::detail
