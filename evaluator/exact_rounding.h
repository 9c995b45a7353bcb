#pragma once
// Rounding an exact positive fraction to the extended type, to nearest with
// ties to even: the evaluator's last resort where its error bound cannot
// decide, and its path for results outside the normal extended range.
#include <gmpxx.h>

namespace gaunt::correctly_rounded::detail {

// (negative ? -1 : 1) * num/den, num > 0, den > 0, correctly rounded. Results
// below the normal range are rounded to the subnormal grid (down to +-0);
// throws std::overflow_error for a magnitude that rounds beyond the largest
// finite extended value.
long double RoundFractionToExtended(const mpz_class& num, const mpz_class& den, bool negative);

}  // namespace gaunt::correctly_rounded::detail
