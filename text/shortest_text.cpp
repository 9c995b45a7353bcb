// The shortest decimal text of an extended value (see number_text.h): the
// standard library's shortest round-trip form, std::to_chars, which picks
// of the shortest texts the nearest to the value and lays it out as %Le.
// Only encodings outside the arithmetic are decided here, from the fields.
#include <gaunt/text/number_text.h>

#include <cfloat>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace gaunt::text {
namespace {

static_assert(LDBL_MANT_DIG == 64, "the shortest text is that of the x87 extended format");

// The text of an encoding to_chars would not write as ours: an infinity's
// exponent with its integer bit clear (a pseudo-infinity or pseudo-NaN),
// and an unnormal; 0 for every other value.
std::size_t InvalidEncodingText(long double value, char* out) {
    unsigned char bytes[10];
    std::memcpy(bytes, &value, sizeof bytes);
    std::uint64_t significand = 0;
    std::memcpy(&significand, bytes, 8);
    const unsigned signAndExponent = bytes[8] | (unsigned{bytes[9]} << 8);
    const bool negative = (signAndExponent & 0x8000u) != 0;
    const unsigned exponent = signAndExponent & 0x7FFFu;
    const bool integerBit = (significand >> 63) != 0;
    const char* text = nullptr;
    if (exponent == 0x7FFF && !integerBit)
        text = (significand << 1) == 0 ? (negative ? "-inf" : "inf") : (negative ? "-nan" : "nan");
    else if (exponent != 0 && exponent != 0x7FFF && !integerBit)
        text = "nan";
    if (text == nullptr) return 0;
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

}  // namespace

std::size_t WriteShortestText(long double value, char* out) {
    if (const std::size_t length = InvalidEncodingText(value, out)) return length;
    const std::to_chars_result written =
        std::to_chars(out, out + ShortestTextCapacity, value, std::chars_format::scientific);
    return static_cast<std::size_t>(written.ptr - out);
}

std::string ShortestText(long double value) {
    char text[ShortestTextCapacity];
    return std::string(text, WriteShortestText(value, text));
}

}  // namespace gaunt::text
