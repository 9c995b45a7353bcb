#pragma once
// How far apart two extended values lie, counted in extended values: the
// measure of a correctly rounded file's records against the correctly
// rounded values, where a relative deviation (below 2^-64 for every sound
// record) says less than "0 ulps" or "1 ulp".
#include <cstdint>

namespace gaunt::tableset::detail {

// The number of steps from one extended value to the next that lead from
// `a` to `b`: 0 for equal values (+0 and -0 are equal), 1 for neighbours,
// across zero and the subnormal range alike. Every distance between finite
// values (below 2^80) is counted in full; a NaN or an infinity gives the
// largest count.
unsigned __int128 UlpDistance(long double a, long double b);

}  // namespace gaunt::tableset::detail
