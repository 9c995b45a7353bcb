#include "exact_rounding.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace gaunt::correctly_rounded::detail {

static_assert(LDBL_MANT_DIG == 64, "the extended type must have a 64-bit significand");

long double RoundFractionToExtended(const mpz_class& num, const mpz_class& den, bool negative) {
    // e with 2^e <= num/den < 2^(e+1).
    long e =
        static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) - static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
    {
        mpz_class a = num, b = den;
        if (e >= 0)
            b <<= static_cast<mp_bitcnt_t>(e);
        else
            a <<= static_cast<mp_bitcnt_t>(-e);
        if (a < b) --e;
    }
    constexpr long minNormal = LDBL_MIN_EXP - 1;             // -16382
    if (e < minNormal - 66) return negative ? -0.0L : 0.0L;  // below half the smallest subnormal

    // The grid of extended values near num/den has spacing 2^quantum: 64
    // significant bits for normal values, the fixed subnormal spacing below.
    const long quantum = (e < minNormal ? minNormal : e) - 63;
    mpz_class a = num, b = den;
    if (quantum <= 0)
        a <<= static_cast<mp_bitcnt_t>(-quantum);
    else
        b <<= static_cast<mp_bitcnt_t>(quantum);
    mpz_class steps, rest;
    mpz_tdiv_qr(steps.get_mpz_t(), rest.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    rest <<= 1;
    const int toHalf = cmp(rest, b);
    if (toHalf > 0 || (toHalf == 0 && mpz_odd_p(steps.get_mpz_t()))) ++steps;

    // steps <= 2^64 (exactly 2^64 when rounding carried into the next binade).
    std::uint64_t words[2] = {0, 0};
    mpz_export(words, nullptr, -1, sizeof words[0], 0, 0, steps.get_mpz_t());
    const long double magnitude = words[1] != 0
                                      ? std::ldexp(1.0L, static_cast<int>(quantum + 64))
                                      : std::ldexp(static_cast<long double>(words[0]), static_cast<int>(quantum));
    if (std::isinf(magnitude)) throw std::overflow_error("Gaunt coefficient beyond the extended range");
    return negative ? -magnitude : magnitude;
}

}  // namespace gaunt::correctly_rounded::detail
