#pragma once
// The platform's standard text-to-integer conversion, as both windows read
// their numeric fields.
//
// Accepted: any number of leading blanks (' '), then at most one sign
// ('+' or '-'), then either decimal digits or a hexadecimal number written
// with '$', '0x' or '0X' in front. Nothing may follow the digits, not even
// a blank.
//
// Decimal values must lie in the 32-bit signed range, -2147483648 included.
// Hexadecimal values may use all 32 bits: up to FFFFFFFF they are taken as
// the 32-bit pattern of the result ($FFFFFFFF is -1, $80000000 is
// -2147483648); more significant bits than 32 make the conversion fail.
// A sign in front of a hexadecimal number negates that 32-bit pattern in
// two's complement ("-$A" is -10, "-$FFFFFFFF" is 1, "-$80000000" stays
// -2147483648).
//
// Anything else (empty text, a sign or prefix without digits, any other
// character) fails with std::nullopt.
#include <cstdint>
#include <optional>
#include <string_view>

namespace gaunt::platform {

std::optional<std::int32_t> TryStrToInt(std::string_view text);

}  // namespace gaunt::platform
