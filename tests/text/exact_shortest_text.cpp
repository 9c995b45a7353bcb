#include "exact_shortest_text.h"

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include <gaunt/exact/rational_rounding.h>

namespace gaunt::text::testing {
namespace {

mpq_class Scale10(long t) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(t >= 0 ? t : -t));
    return t >= 0 ? mpq_class(power) : mpq_class(1, power);
}

mpz_class Floor(const mpq_class& q) {
    mpz_class result;
    mpz_fdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return result;
}

mpz_class Ceil(const mpq_class& q) {
    mpz_class result;
    mpz_cdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return result;
}

std::string Layout(bool negative, const std::string& digits, long exponent) {
    std::string text = negative ? "-" : "";
    text += digits[0];
    if (digits.size() > 1) text.append(".").append(digits, 1);
    char power[32];
    std::snprintf(power, sizeof power, "e%+03ld", exponent);
    return text + power;
}

}  // namespace

std::string ExactShortestText(long double value) {
    const bool negative = std::signbit(value);
    if (value == 0.0L) return negative ? "-0e+00" : "0e+00";
    const long double magnitude = std::fabs(value);
    const mpq_class v = exact::ExactRational(magnitude);
    const mpq_class below = exact::ExactRational(std::nextafter(magnitude, 0.0L));
    const long double next = std::nextafter(magnitude, HUGE_VALL);
    // Every decimal strictly between the midpoints to the neighbours reads
    // back as the value; one on a midpoint does when the significand is
    // even (ties to even). Beyond the largest value the upper gap is as wide
    // as the lower one: from there on strtold gives infinity.
    const mpq_class low = (below + v) / 2;
    const mpq_class high =
        std::isinf(next) ? mpq_class(v + (v - below) / 2) : mpq_class((v + exact::ExactRational(next)) / 2);
    // The encoded significand, in units of the last place (2^-16445 for
    // subnormal values), whose parity decides the ties.
    const int unit = std::max(std::ilogb(magnitude) - 63, -16445);
    const mpq_class significand = v / exact::ExactRational(std::ldexp(1.0L, unit));
    const bool inclusive = mpz_even_p(significand.get_num_mpz_t()) != 0;

    long t = static_cast<long>(std::floor(std::log10(magnitude)));
    while (Scale10(t + 1) <= high) ++t;
    while (Scale10(t) > high) --t;
    // The coarsest grid 10^t with a multiple inside the interval gives the
    // fewest digits.
    for (;; --t) {
        const mpq_class scale = Scale10(t);
        const mpq_class a = low / scale, b = high / scale;
        mpz_class lowest = Ceil(a), highest = Floor(b);
        if (!inclusive && a == mpq_class(lowest)) ++lowest;
        if (!inclusive && b == mpq_class(highest)) --highest;
        if (lowest > highest) continue;
        // Of those multiples the nearest to the value, ties to even.
        const mpq_class scaled = v / scale;
        mpz_class digits = Floor(scaled);
        const int half = cmp(mpq_class(scaled - mpq_class(digits)), mpq_class(1, 2));
        if (half > 0 || (half == 0 && mpz_odd_p(digits.get_mpz_t()))) ++digits;
        if (digits < lowest) digits = lowest;
        if (digits > highest) digits = highest;
        const std::string text = digits.get_str();
        return Layout(negative, text, t + static_cast<long>(text.size()) - 1);
    }
}

}  // namespace gaunt::text::testing
