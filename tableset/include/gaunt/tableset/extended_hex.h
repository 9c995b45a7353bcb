#pragma once
// The hexadecimal text of an extended value: its 64-bit significand and its
// exponent written out, so that C's reader of the hexadecimal floating
// form (strtold, std::stold) gets back every bit (Python's float.fromhex
// reads it rounded to a double), and a JSON reader, which keeps numbers as
// doubles, can keep it as a string.
//
// The form is normalised: a leading digit 1, the 63 bits after it as 16
// hexadecimal digits (the last digit's low bit always 0) with trailing
// zeros dropped, and the binary exponent in decimal. Subnormal values are
// normalised too, with an exponent below -16382:
//
//   pi   -> 0x1.921fb54442d1846ap+1      1 -> 0x1p+0      -0.75 -> -0x1.8p-1
//   0    -> 0x0p+0     -0 -> -0x0p+0     infinities -> inf, -inf     NaN -> nan, -nan
#include <cstddef>
#include <string>

namespace gaunt::tableset {

// At least this much room for WriteHexText.
constexpr std::size_t HexTextCapacity = 32;

std::string HexText(long double value);

// The same text into `out` (at least HexTextCapacity bytes, not
// terminated); returns its length.
std::size_t WriteHexText(long double value, char* out);

}  // namespace gaunt::tableset
