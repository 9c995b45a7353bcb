#pragma once
// Exact rationals in decimal: an exact coefficient printed to as many
// digits as asked, each one right.
#include <string>

#include <gmpxx.h>

namespace gaunt::text {

// An exact rational in decimal exponent notation with `digits` significant
// digits, correctly rounded; "0" for zero.
std::string DecimalText(const mpq_class& value, int digits);

}  // namespace gaunt::text
