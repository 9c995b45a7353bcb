#pragma once
// How far apart two extended values lie, counted in extended values: the
// measure of a correctly rounded file's records against the correctly
// rounded values, where a relative deviation (below 2^-64 for every sound
// record) says less than "0 ulps" or "1 ulp".
#include <cstdint>

namespace gaunt::tableset::detail {

// The number of steps from one extended value to the next that lead from
// `a` to `b`: 0 for equal values (+0 and -0 are equal), 1 for neighbours,
// across zero and the subnormal range alike. Saturates at UINT64_MAX, which
// a NaN or an infinity also gives.
std::uint64_t UlpDistance(long double a, long double b);

}  // namespace gaunt::tableset::detail
