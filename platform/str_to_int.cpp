/*
 * Reads a 32-bit signed integer from text and returns no value when the text is malformed or out
 * of range. TryStrToInt skips leading spaces, takes one optional sign and picks the hex or the
 * decimal reader by the prefix. That reader must use up all the remaining characters, so a
 * trailing space makes the text invalid.
 */
#include <gaunt/platform/str_to_int.h>

#include <cstddef>

namespace gaunt::platform {

namespace {

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<std::int32_t> ReadHex(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    std::uint64_t value = 0;
    for (char c : digits) {
        const int d = HexDigitValue(c);
        if (d < 0) return std::nullopt;
        value = value * 16 + static_cast<std::uint64_t>(d);
        // Tested after each digit, so value stays below 2^36 and cannot overflow, however long the
        // text.
        if (value > 0xFFFFFFFFull) return std::nullopt;
    }
    std::uint32_t pattern = static_cast<std::uint32_t>(value);
    // All 32 bits count as a pattern: "$FFFFFFFF" gives -1 and "-$FFFFFFFF" gives 1.
    if (negative) pattern = 0u - pattern;  // two's complement, no signed overflow
    return static_cast<std::int32_t>(pattern);
}

std::optional<std::int32_t> ReadDecimal(std::string_view digits, bool negative) {
    if (digits.empty()) return std::nullopt;
    // The negative range reaches one further: "-2147483648" is read, "2147483648" is refused.
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t magnitude = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        magnitude = magnitude * 10 + (c - '0');
        if (magnitude > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

std::optional<std::int32_t> TryStrToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view rest = text.substr(i);
    if (rest.starts_with('$')) return ReadHex(rest.substr(1), negative);
    if (rest.starts_with("0x") || rest.starts_with("0X")) return ReadHex(rest.substr(2), negative);
    return ReadDecimal(rest, negative);
}

}  // namespace gaunt::platform
