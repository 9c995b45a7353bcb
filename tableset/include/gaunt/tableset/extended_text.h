#pragma once
// Decimal texts of extended values that read back to the very same value:
// a coefficient printed this way and read again with strtold (rounding to
// nearest) gives back every one of its 64 significand bits. The text is the
// shortest one that does (at most 21 significant digits), and of the
// shortest ones the nearest to the value, laid out as printf's %Le does:
//
//   1/3  -> 3.3333333333333333334e-01      2 -> 2e+00
//   -0   -> -0e+00      infinities -> inf, -inf      NaN -> nan, -nan
//
// The fast path needs some 100 ns: 128-bit fixed-point arithmetic whose
// error is bounded by a few units of its last place; whenever a decision
// comes within that bound of changing (a digit boundary or a tie within a
// few units), or the value lies beyond 1e+-340, it hands over to the exact
// path in rational arithmetic, so the result is always the exact one.
#include <cstddef>
#include <string>

namespace gaunt::tableset {

// At least this much room for WriteShortestText.
constexpr std::size_t ShortestTextCapacity = 40;

std::string ShortestText(long double value);

// The same text into `out` (at least ShortestTextCapacity bytes, not
// terminated); returns its length. For output in bulk.
std::size_t WriteShortestText(long double value, char* out);

// The same text by exact rational arithmetic alone: the fast path's
// fallback and its reference in the tests.
std::string ShortestTextExact(long double value);

}  // namespace gaunt::tableset
