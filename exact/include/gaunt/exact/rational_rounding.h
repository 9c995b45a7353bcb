#pragma once
// Exact conversions between rationals and the 80-bit extended type.
#include <gmpxx.h>

namespace gaunt::exact {

// num/den rounded to the nearest extended value, ties to even; den != 0, the
// fraction need not be reduced. Handles subnormal results; overflows to +-inf.
long double RoundToLongDouble(const mpz_class& num, const mpz_class& den);
long double RoundToLongDouble(const mpq_class& value);

// The exact rational value of a finite extended value.
mpq_class ExactRational(long double value);

// |value - exact| / |exact| for exact != 0, and |value| for exact == 0.
// Evaluated in extended arithmetic from the correctly rounded exact value, so
// the deviation itself is accurate to about 1e-19 absolute: ample for
// deviations of 1e-16 and above.
long double RelativeDeviation(long double value, const mpq_class& exact);

}  // namespace gaunt::exact
