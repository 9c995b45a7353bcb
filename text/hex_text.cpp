// The hexadecimal text of an extended value (see number_text.h).
#include <gaunt/text/number_text.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace gaunt::text {

static_assert(LDBL_MANT_DIG == 64, "the hexadecimal text writes the 64-bit significand of the x87 extended format");

std::size_t WriteHexText(long double value, char* out) {
    std::size_t length = 0;
    const auto put = [&](const char* text) {
        while (*text != '\0') out[length++] = *text++;
    };
    if (std::signbit(value)) put("-");
    if (std::isnan(value)) {
        put("nan");
        return length;
    }
    if (std::isinf(value)) {
        put("inf");
        return length;
    }
    if (value == 0.0L) {
        put("0x0p+0");
        return length;
    }
    // |value| = m 2^e with 1/2 <= m < 1, for subnormal values as well; m
    // scaled by 2^64 is the significand with its leading bit at bit 63.
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    // The 63 bits after the leading 1, moved to the top of 64 bits: 16 digits.
    std::uint64_t rest = significand << 1;
    put("0x1");
    if (rest != 0) {
        put(".");
        static constexpr char Digits[] = "0123456789abcdef";
        while (rest != 0) {
            out[length++] = Digits[rest >> 60];
            rest <<= 4;
        }
    }
    char power[16];
    std::snprintf(power, sizeof power, "p%+d", exponent - 1);
    put(power);
    return length;
}

std::string HexText(long double value) {
    char text[HexTextCapacity];
    return std::string(text, WriteHexText(value, text));
}

}  // namespace gaunt::text
