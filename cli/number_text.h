#pragma once
// Exact rationals in decimal, for the coefficient command's --exact.
#include <string>

#include <gmpxx.h>

namespace gaunt::cli {

// An exact rational in decimal exponent notation with `digits` significant
// digits, correctly rounded; "0" for zero.
std::string DecimalText(const mpq_class& value, int digits);

}  // namespace gaunt::cli
