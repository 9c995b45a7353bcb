#pragma once
// Exponent notation of an extended real as the calculator shows its result:
// optional minus sign, one digit, the decimal separator, ten more digits
// (11 significant digits, correctly rounded from the extended value,
// trailing zeros written), "E", the exponent's sign always, and at least
// three exponent digits ("E+1000" when four are needed).
//
//   1/3      -> 3.3333333333E-001   (or 3,3333333333E-001 with ',')
//   -2       -> -2.0000000000E+000
//   0 and -0 -> 0.0000000000E+000   (no "-0": a zero has no sign to show)
//
// Values that are not finite are written "NAN", "INF" and "-INF".
#include <string>

namespace gaunt::platform {

std::string FormatExponent(long double value, char decimalSeparator);

}  // namespace gaunt::platform
