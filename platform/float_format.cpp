#include <gaunt/platform/float_format.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace gaunt::platform {

std::string FormatExponent(long double value, char decimalSeparator) {
    if (std::isnan(value)) return "NAN";
    if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
    if (value == 0) value = 0;  // drops the sign of -0

    // The C library rounds the exact binary value correctly to the 11
    // significant digits; only the layout is rewritten below.
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.10Le", value);
    const std::string_view printed(buffer, static_cast<std::size_t>(length));

    const std::size_t e = printed.find('e');
    const std::string_view mantissa = printed.substr(0, e);  // [-]d.dddddddddd
    const int exponent = std::atoi(buffer + e + 1);

    std::string result;
    result.reserve(24);
    for (char c : mantissa) result += c == '.' ? decimalSeparator : c;
    result += 'E';
    result += exponent < 0 ? '-' : '+';
    std::string digits = std::to_string(std::abs(exponent));
    if (digits.size() < 3) digits.insert(0, 3 - digits.size(), '0');
    result += digits;
    return result;
}

}  // namespace gaunt::platform
