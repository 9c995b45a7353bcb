#pragma once
// The texts of extended values that everyone who prints one uses: the table
// sets' reports, the command line and the translation output.
//
// The decimal text reads back to the very same value: printed this way and
// read again with strtold (rounding to nearest) it gives back every one of
// the 64 significand bits. It is the shortest text that does (at most 21
// significant digits), and of the shortest ones the nearest to the value,
// laid out as printf's %Le does:
//
//   1/3  -> 3.3333333333333333334e-01      2 -> 2e+00
//   -0   -> -0e+00      infinities -> inf, -inf      NaN -> nan, -nan
//
// The hexadecimal text writes the 64-bit significand and the exponent out,
// so that C's reader of the hexadecimal floating form (strtold, std::stold)
// gets back every bit (Python's float.fromhex reads it rounded to a double),
// and a JSON reader, which keeps numbers as doubles, can keep it as a
// string. The form is normalised: a leading digit 1, the 63 bits after it as
// 16 hexadecimal digits (the last digit's low bit always 0) with trailing
// zeros dropped, and the binary exponent in decimal. Subnormal values are
// normalised too, with an exponent below -16382:
//
//   pi   -> 0x1.921fb54442d1846ap+1      1 -> 0x1p+0      -0.75 -> -0x1.8p-1
//   0    -> 0x0p+0     -0 -> -0x0p+0     infinities -> inf, -inf     NaN -> nan, -nan
//
// Encodings the arithmetic never produces (an exponent without the explicit
// integer bit, read from a damaged file) are written as NaNs, except the
// all-ones exponent with a zero significand, which is an infinity's.
#include <cstddef>
#include <cstdint>
#include <string>

namespace gaunt::text {

// At least this much room for WriteShortestText.
constexpr std::size_t ShortestTextCapacity = 40;

std::string ShortestText(long double value);

// The same text into `out` (at least ShortestTextCapacity bytes, not
// terminated); returns its length. For output in bulk.
std::size_t WriteShortestText(long double value, char* out);

// At least this much room for WriteHexText.
constexpr std::size_t HexTextCapacity = 32;

std::string HexText(long double value);

// The same text into `out` (at least HexTextCapacity bytes, not
// terminated); returns its length.
std::size_t WriteHexText(long double value, char* out);

// How far apart two extended values lie, counted in extended values: the
// number of steps from one value to the next that lead from `a` to `b`. 0
// for equal values (+0 and -0 are equal), 1 for neighbours, across zero and
// the subnormal range alike. Saturates at UINT64_MAX, which a NaN or an
// infinity also gives. The measure of a record against its correctly
// rounded value, where a relative deviation says less than "1 ulp".
std::uint64_t UlpDistance(long double a, long double b);

}  // namespace gaunt::text
