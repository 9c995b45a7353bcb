#pragma once
// The rounding decision shared by every correctly rounded value built from a
// 128-bit truncated product (wide_real.h): the product falls short of the
// exact magnitude by a relative amount below 2^-119, and where that margin
// cannot decide the nearest extended value, exact rational arithmetic does.
#include "wide_real.h"

namespace gaunt::correctly_rounded::detail {

// y with y <= |x| < y (1 + 2^-119) for the exact x: writes x rounded to the
// extended type (to nearest, ties to even, sign from `negative`) and returns
// true when that rounding is certain and normal; false when the exact path
// must decide (also while probe::ForceExactPath is alive).
bool RoundWide(const WideReal& y, bool negative, long double& out);

// Counts one value rounded on the exact path (probe::ExactPathCount).
void CountExactPath();

}  // namespace gaunt::correctly_rounded::detail
