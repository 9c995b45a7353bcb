/*
 * Converts between GMP rationals and long double using integer arithmetic, so rounding to the
 * extended type happens once, and the way back is exact. Rounding finds the binary exponent of the
 * fraction, scales it so that the integer quotient is the significand, settles the last bit from
 * the remainder and hands the result to a helper that scales it back. The deviation function
 * builds on that rounding; nothing is shared between calls.
 */
#include <gaunt/exact/rational_rounding.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace gaunt::exact {

namespace {

// Exponent of the smallest normal extended value, and significand bits.
constexpr long MinNormalExponent = LDBL_MIN_EXP - 1;  // -16382
constexpr long SignificandBits = LDBL_MANT_DIG;       // 64

// Both directions pass the significand through one std::uint64_t, which a wider significand would
// not fit.
static_assert(LDBL_MANT_DIG == 64, "the extended type must have a 64-bit significand");

long double FromSignificand(const mpz_class& significand, long exponent) {
    // significand <= 2^64; its conversion is exact, and so is the scaling
    // because the quantum was chosen to fit the target exponent range.
    if (mpz_sizeinbase(significand.get_mpz_t(), 2) > 64)  // exactly 2^64 after rounding up
        return std::ldexp(1.0L, static_cast<int>(exponent + 64));
    // The zero matters: mpz_export writes nothing for a zero significand, which occurs when a tiny
    // fraction rounds down to 0.
    std::uint64_t bits = 0;
    mpz_export(&bits, nullptr, -1, sizeof bits, 0, 0, significand.get_mpz_t());
    return std::ldexp(static_cast<long double>(bits), static_cast<int>(exponent));
}

}  // namespace

long double RoundToLongDouble(const mpz_class& num, const mpz_class& den) {
    if (den == 0) throw std::invalid_argument("rounding a fraction with zero denominator");
    if (num == 0) return 0.0L;
    const bool negative = (sgn(num) < 0) != (sgn(den) < 0);
    const mpz_class a = abs(num), b = abs(den);

    // e = floor(log2(a/b)).
    long e = static_cast<long>(mpz_sizeinbase(a.get_mpz_t(), 2)) - static_cast<long>(mpz_sizeinbase(b.get_mpz_t(), 2));
    {
        mpz_class lhs = a, rhs = b;
        if (e >= 0)
            rhs <<= static_cast<mp_bitcnt_t>(e);
        else
            lhs <<= static_cast<mp_bitcnt_t>(-e);
        // The bit lengths alone give e or e + 1. For 5/7 both have 3 bits, so the estimate is 0; 5
        // < 7 lowers it to -1, and 5/7 does lie in [1/2, 1).
        if (lhs < rhs) --e;
    }
    if (e >= LDBL_MAX_EXP) return negative ? -HUGE_VALL : HUGE_VALL;
    // Such a fraction is below half the smallest subnormal, so it rounds to zero; returning here
    // also avoids a huge shift.
    if (e < MinNormalExponent - SignificandBits - 1) return negative ? -0.0L : 0.0L;

    // Quantum (one unit in the last place) 2^-shift; subnormals keep the
    // quantum of the smallest normal exponent.
    const long shift = SignificandBits - 1 - std::max(e, MinNormalExponent);
    // For 1/3, e = -2 and shift = 65, so the quotient of 2^65 by 3 has the full 64 bits.
    mpz_class scaledNum = a, scaledDen = b;
    if (shift >= 0)
        scaledNum <<= static_cast<mp_bitcnt_t>(shift);
    else
        scaledDen <<= static_cast<mp_bitcnt_t>(-shift);
    mpz_class quotient, remainder;
    mpz_tdiv_qr(quotient.get_mpz_t(), remainder.get_mpz_t(), scaledNum.get_mpz_t(), scaledDen.get_mpz_t());
    // Doubling the remainder compares the discarded part with one half exactly. For 1/3 the
    // remainder 2 becomes 4 > 3, so the quotient goes up.
    remainder <<= 1;
    const int half = cmp(remainder, scaledDen);
    if (half > 0 || (half == 0 && mpz_odd_p(quotient.get_mpz_t()))) ++quotient;

    const long double magnitude = FromSignificand(quotient, -shift);
    return negative ? -magnitude : magnitude;
}

long double RoundToLongDouble(const mpq_class& value) { return RoundToLongDouble(value.get_num(), value.get_den()); }

mpq_class ExactRational(long double value) {
    if (!std::isfinite(value)) throw std::invalid_argument("no exact rational for inf or NaN");
    if (value == 0) return 0;
    int exponent = 0;
    const long double fraction = std::frexp(std::fabs(value), &exponent);  // in [0.5, 1)
    // The product is an integer in [2^63, 2^64), so the cast loses nothing. 1.0 gives fraction
    // 0.5, exponent 1, bits 2^63 and scale -63.
    const auto bits = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
    mpz_class significand;
    mpz_import(significand.get_mpz_t(), 1, -1, sizeof bits, 0, 0, &bits);
    mpq_class result(significand);
    const long scale = static_cast<long>(exponent) - 64;
    if (scale >= 0)
        mpq_mul_2exp(result.get_mpq_t(), result.get_mpq_t(), static_cast<mp_bitcnt_t>(scale));
    else
        mpq_div_2exp(result.get_mpq_t(), result.get_mpq_t(), static_cast<mp_bitcnt_t>(-scale));
    return value < 0 ? mpq_class(-result) : result;
}

long double RelativeDeviation(long double value, const mpq_class& exact) {
    if (exact == 0) return std::fabs(value);
    const long double reference = RoundToLongDouble(exact);
    return std::fabs((value - reference) / reference);
}

}  // namespace gaunt::exact
