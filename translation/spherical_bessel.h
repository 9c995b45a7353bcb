#pragma once
// Spherical Bessel functions j_p and y_p, and the radial function z_p of a
// wave: j_p (regular) or h_p^(1) = j_p + i y_p (outgoing).
#include <vector>

#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

// z_p(x) for p = 0..maxOrder, x > 0. For an outgoing wave, throws
// OutsideExtendedRange naming x, the order p <= maxOrder where y_p leaves the
// extended range (only for x far below 1e-3) and about the smallest x that
// serves it. j_p keeps its digits down to the subnormal range at any x.
std::vector<Complex> RadialFunctions(int maxOrder, long double x, Wave w);

}  // namespace gaunt::translation::detail
