#include <gaunt/text/rational_text.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace gaunt::text {

std::string DecimalText(const mpq_class& value, int digits) {
    if (value == 0) return "0";
    const bool negative = value < 0;
    mpq_class magnitude = abs(value);
    // Find the decimal exponent e with 10^e <= magnitude < 10^(e+1).
    long exponent = static_cast<long>(std::floor(std::log10(std::abs(magnitude.get_d())) + 0.0));  // first guess
    mpz_class power;
    auto scaled = [&](long e) {
        // magnitude * 10^(digits - 1 - e)
        mpq_class s = magnitude;
        const long shift = digits - 1 - e;
        mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(shift >= 0 ? shift : -shift));
        if (shift >= 0)
            s *= power;
        else
            s /= power;
        return s;
    };
    // The first guess from a double may be off by one (or be useless for
    // values beyond the double range); correct it exactly.
    if (!std::isfinite(magnitude.get_d()) || magnitude.get_d() == 0.0) {
        exponent = 0;
        mpz_class q = magnitude.get_num() / magnitude.get_den();
        while (q >= 10) {
            q /= 10;
            ++exponent;
        }
        if (q == 0) {
            mpq_class m = magnitude;
            while (m < 1) {
                m *= 10;
                --exponent;
            }
        }
    }
    mpz_class lower, upper;
    mpz_ui_pow_ui(lower.get_mpz_t(), 10, static_cast<unsigned long>(digits - 1));
    upper = lower * 10;
    for (;;) {
        const mpq_class s = scaled(exponent);
        if (s < lower) {
            --exponent;
            continue;
        }
        if (s >= upper) {
            ++exponent;
            continue;
        }
        // Round to nearest, ties to even.
        mpz_class integer = s.get_num() / s.get_den();
        const mpq_class fraction = s - mpq_class(integer);
        if (fraction > mpq_class(1, 2) || (fraction == mpq_class(1, 2) && integer % 2 != 0)) ++integer;
        if (integer == upper) {
            integer = lower;
            ++exponent;
        }
        std::string mantissa = integer.get_str();
        std::string text = negative ? "-" : "";
        text += mantissa.front();
        if (mantissa.size() > 1) {
            text += '.';
            text.append(mantissa, 1);
        }
        char exponentText[32];
        std::snprintf(exponentText, sizeof exponentText, "e%+03ld", exponent);
        return text + exponentText;
    }
}

}  // namespace gaunt::text
