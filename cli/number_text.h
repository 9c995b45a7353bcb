#pragma once
// Texts of extended values and exact rationals for the coefficient command.
#include <string>

#include <gmpxx.h>

namespace gaunt_cli {

// The shortest "%.{k}Le" text of value that strtold reads back as the very
// same extended value (at most 21 significant digits).
std::string RoundTripText(long double value);

// An exact rational in decimal exponent notation with `digits` significant
// digits, correctly rounded; "0" for zero.
std::string DecimalText(const mpq_class& value, int digits);

}  // namespace gaunt_cli
