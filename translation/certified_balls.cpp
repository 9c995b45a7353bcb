/*
 * Moves numbers between the extended type and Arb's balls. Values enter with radius 0, the
 * products keep exact zeros exact, and a finished ball becomes one extended value once both its
 * ends round alike. RoundBall sends the two ends through RoundPoint, which counts quanta in an
 * integer so that rounding happens once. An undecided ball gives an empty result, on which
 * CertifiedPairRun raises the precision and evaluates again.
 */
#include "certified_balls.h"

#include <flint/fmpq.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace gaunt::translation::detail {

namespace {

// The extended type's grid: 64-bit significands, quantum 2^-16445 at least.
constexpr long Significand = 64;
constexpr long SmallestQuantum = -16445;
constexpr long LargestExponent = 16384;  // values below 2^16384 are finite

// The exponent e of x = f 2^e, 1/2 <= |f| < 1, clamped far outside the
// extended range so that it fits a long.
long ExponentOf(const arf_t x) {
    const fmpz* e = ARF_EXPREF(x);
    // The clamp leaves the rounding unchanged: 4 * 16384 = 65536 is already far past both ends of
    // the range, and RoundPoint scales x itself, not the clamped exponent.
    if (fmpz_cmp_si(e, 4 * LargestExponent) > 0) return 4 * LargestExponent;
    if (fmpz_cmp_si(e, -4 * LargestExponent) < 0) return -4 * LargestExponent;
    return fmpz_get_si(e);
}

long double RoundPoint(const arf_t x) {
    if (arf_is_zero(x)) return 0.0L;
    const bool negative = arf_sgn(x) < 0;
    const long e = ExponentOf(x);
    if (e > LargestExponent) return negative ? -HUGE_VALL : HUGE_VALL;
    // The spacing of extended values near x: for x = 1, e = 1 gives 2^-63. Below the normal range
    // the floor takes over, so the integer simply has fewer than 64 bits.
    const long quantum = std::max(e - Significand, SmallestQuantum);
    arf_t scaled;
    arf_init(scaled);
    arf_mul_2exp_si(scaled, x, -quantum);
    fmpz_t integer;
    fmpz_init(integer);
    arf_get_fmpz(integer, scaled, ARF_RND_NEAR);  // ties to even
    fmpz_abs(integer, integer);
    // |integer| <= 2^64: exact in the extended type, as is the scaling.
    long double size = 0.0L;
    // More than 64 bits can only be 2^64, a carry from rounding up, which an unsigned 64-bit word
    // cannot hold.
    if (fmpz_bits(integer) > Significand)
        size = std::ldexp(1.0L, Significand);
    else
        size = static_cast<long double>(fmpz_get_ui(integer));
    fmpz_clear(integer);
    arf_clear(scaled);
    long double result = std::ldexp(size, static_cast<int>(quantum));
    // That carry can leave the range: with e = 16384 the quantum is 16320, and 64 + 16320 = 16384
    // makes the result infinite.
    if (size != 0.0L && std::ilogb(size) + quantum >= LargestExponent) result = HUGE_VALL;
    return negative ? -result : result;
}

}  // namespace

void SetExtended(arb_t x, long double v) {
    if (v == 0.0L) {
        arb_zero(x);
        return;
    }
    int e = 0;
    const long double f = std::frexp(v, &e);
    const auto significand = static_cast<std::uint64_t>(std::ldexp(std::fabs(f), Significand));
    arf_set_ui(arb_midref(x), significand);
    // Exact, with no precision argument: v = 1 gives f = 1/2, e = 1, significand 2^63 and exponent
    // -63.
    arf_mul_2exp_si(arb_midref(x), arb_midref(x), e - Significand);
    if (v < 0.0L) arf_neg(arb_midref(x), arb_midref(x));
    mag_zero(arb_radref(x));
}

bool SetRational(arb_t x, const mpq_class& q, long prec) {
    if (q == 0) {
        arb_zero(x);
        return false;
    }
    fmpq_t f;
    fmpq_init(f);
    fmpq_set_mpq(f, q.get_mpq_t());
    arb_set_fmpq(x, f, prec);
    fmpq_clear(f);
    return true;
}

void MultiplyKeepingZero(arb_t x, const arb_t y, long prec) {
    // Zeros must keep radius 0, because RoundBall never decides a ball that contains zero unless
    // it is the exact zero.
    if (arb_is_zero(x)) return;
    if (arb_is_zero(y)) {
        arb_zero(x);
        return;
    }
    arb_mul(x, x, y, prec);
}

void ComplexProduct(arb_t re, arb_t im, const arb_t c, const arb_t s, const arb_t a, const arb_t b, long prec) {
    arb_t ca, sb, cb, sa;
    arb_init(ca), arb_init(sb), arb_init(cb), arb_init(sa);
    const auto product = [prec](arb_t out, const arb_t x, const arb_t y) {
        if (arb_is_zero(x) || arb_is_zero(y))
            arb_zero(out);
        else
            arb_mul(out, x, y, prec);
    };
    // All four products are finished before re and im are written, so either may be the same ball
    // as an input.
    product(ca, c, a), product(sb, s, b), product(cb, c, b), product(sa, s, a);
    arb_sub(re, ca, sb, prec);
    arb_add(im, cb, sa, prec);
    arb_clear(ca), arb_clear(sb), arb_clear(cb), arb_clear(sa);
}

std::optional<long double> RoundBall(const arb_t x) {
    if (arb_is_zero(x)) return 0.0L;
    if (!arb_is_finite(x) || arb_contains_zero(x)) return std::nullopt;
    arf_t lower, upper;
    arf_init(lower), arf_init(upper);
    // At 136 bits the outward rounding of the ends is tiny beside a 64-bit ulp, so it seldom
    // delays a decision.
    arb_get_lbound_arf(lower, x, 2 * Significand + 8);
    arb_get_ubound_arf(upper, x, 2 * Significand + 8);
    const long double low = RoundPoint(lower), high = RoundPoint(upper);
    arf_clear(lower), arf_clear(upper);
    // The bounds round outward, so agreement of the two is agreement of
    // every point between them.
    if (low != high) return std::nullopt;
    return low;
}

double LogTwoOfMagnitude(const arb_t x) {
    const arf_struct* mid = arb_midref(x);
    if (arf_is_zero(mid)) return -std::numeric_limits<double>::infinity();
    arf_t f;
    arf_init(f);
    const long e = ExponentOf(mid);
    arf_mul_2exp_si(f, mid, -e);
    // Works where a double would overflow: for 2^20000, e = 20001 and f = 1/2, giving 20001 - 1 =
    // 20000.
    const double result = static_cast<double>(e) + std::log2(std::fabs(arf_get_d(f, ARF_RND_NEAR)));
    arf_clear(f);
    return result;
}

long double UlpDistance(long double value, const arb_t exact, long prec) {
    if (arb_is_zero(exact)) return value == 0.0L ? 0.0L : std::copysign(HUGE_VALL, value);
    const long e = ExponentOf(arb_midref(exact));
    const long quantum = std::max(e - Significand, SmallestQuantum);
    arb_t difference;
    arb_init(difference);
    SetExtended(difference, value);
    arb_sub(difference, difference, exact, prec);
    arb_mul_2exp_si(difference, difference, -quantum);
    // Only the midpoint is read, so the result is as good as `exact` is narrow; AuditPair passes
    // balls at twice the deciding precision.
    const double ulps = arf_get_d(arb_midref(difference), ARF_RND_NEAR);
    arb_clear(difference);
    return ulps;
}

}  // namespace gaunt::translation::detail
