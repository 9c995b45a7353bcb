#include "bhat_evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include <gmpxx.h>

#include "exact_rounding.h"
#include "wide_rounding.h"

// The formula. With p = n+nu-2q, g = n+nu-q, X = (p+1)^2-(n-nu)^2 and
// Y = (n+nu+1)^2-(p+1)^2, the triangle coefficients satisfy
// Delta(n,nu,p+1)/Delta(n,nu,p) = X/Y, so
//   sqrt(Delta(p) Delta(p+1)) sqrt(X Y) = Delta(p) X
// and bhat = sqrt(XY) b loses every square root:
//   bhat = (-1)^(M+mu) (2p+3) X Delta(p) W(p) (n+M)! (nu+mu)! (p+1-M-mu)! R(n,nu,p+1; M,mu,-M-mu).
// Delta(p) W(p) is the degree factor of a (family_evaluator.cpp),
// (2q)!/q! (2n-2q)!/(n-q)! (2nu-2q)!/(nu-q)! (n+nu-q)!/(2n+2nu-2q+1)!, up to
// the sign (-1)^g; Racah's sum for p+1 is (-1)^(n-nu+M+mu) (-1)^kmin Z / L
// (racah_sum.h), so the sign is (-1)^(q+kmin) sign(Z), as for a.
//
// The rounding. Four truncated degree entries, three order factorials and
// the six reciprocals of L (each short by below 2^-127), |Z| (exact or short
// by below 2^-127; (2p+3) X is an exact integer), and thirteen truncated
// products joining the fourteen factors, plus one with (2p+3) X (below
// 3 * 2^-126 each): sum t_i < 14 * 2^-127 + 42 * 2^-126 < 2^-120, the bound
// of wide_rounding.h.
namespace gaunt::correctly_rounded::detail {

struct BHatEvaluator::Exact {
    mpz_class num, den;
    bool negative;
};

namespace {

mpz_class ExactFactorial(int k) {
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(k));
    return f;
}

// The bits of sqrt(num/den) for num, den > 0 rounded to the extended type:
// s = floor(sqrt(num 4^e / den)) with 66 to 67 bits, and whether anything
// lies below it (floor(sqrt(floor(x))) = floor(sqrt(x)), so the remainders
// of the division and the root together tell). Round to nearest, ties to
// even, on the two guard bits and that sticky flag.
long double RoundSquareRoot(const mpz_class& num, const mpz_class& den, bool negative) {
    const long bits =
        static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) - static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
    // num/den >= 2^(bits-1): 4^e num/den >= 2^132 for e = (133 - bits) / 2 + 1.
    const long e = (133 - bits) / 2 + 1;
    mpz_class a = num, b = den;
    if (e >= 0)
        a <<= static_cast<mp_bitcnt_t>(2 * e);
    else
        b <<= static_cast<mp_bitcnt_t>(-2 * e);
    mpz_class t, rest, s, rootRest;
    mpz_tdiv_qr(t.get_mpz_t(), rest.get_mpz_t(), a.get_mpz_t(), b.get_mpz_t());
    mpz_sqrtrem(s.get_mpz_t(), rootRest.get_mpz_t(), t.get_mpz_t());
    const bool sticky = rest != 0 || rootRest != 0;
    // s has at least 66 bits: drop all but 64, keep the first dropped bit.
    const long drop = static_cast<long>(mpz_sizeinbase(s.get_mpz_t(), 2)) - 64;
    mpz_class kept, below;
    mpz_tdiv_q_2exp(kept.get_mpz_t(), s.get_mpz_t(), static_cast<mp_bitcnt_t>(drop));
    mpz_tdiv_r_2exp(below.get_mpz_t(), s.get_mpz_t(), static_cast<mp_bitcnt_t>(drop));
    mpz_class half = 1;
    half <<= static_cast<mp_bitcnt_t>(drop - 1);
    const int toHalf = cmp(below, half);
    if (toHalf > 0 || (toHalf == 0 && (sticky || mpz_odd_p(kept.get_mpz_t())))) ++kept;
    // kept <= 2^64, exact in the extended type, and so is its scaling: the
    // coefficients of degrees up to MaxDegree lie far inside the normal range.
    std::uint64_t word = 0;
    const bool carried = mpz_sizeinbase(kept.get_mpz_t(), 2) > 64;
    if (!carried) mpz_export(&word, nullptr, -1, sizeof word, 0, 0, kept.get_mpz_t());
    const long double magnitude = carried ? std::ldexp(1.0L, static_cast<int>(64 + drop - e))
                                          : std::ldexp(static_cast<long double>(word), static_cast<int>(drop - e));
    return negative ? -magnitude : magnitude;
}

}  // namespace

bool BHatEvaluator::Vanishes(int M, int n, int mu, int nu, int q) const {
    const int p = n + nu - 2 * q;
    // (n, nu, p) and (n, nu, p+1) both in the triangle, |M+mu| <= p+1.
    return q < 1 || q > std::min(n, nu) || std::abs(M + mu) > p + 1;
}

RacahRange BHatEvaluator::RangeOf(int M, int n, int mu, int nu, int q) const {
    const int p1 = n + nu - 2 * q + 1;
    RacahRange r{};
    r.ga = 2 * q - 1;
    r.de = n - M;
    r.ep = nu + mu;
    r.al = p1 - nu + M;
    r.be = p1 - n - mu;
    r.kmin = std::max({0, -r.al, -r.be});
    r.kmax = std::min({r.ga, r.de, r.ep});
    return r;
}

BHatEvaluator::Exact BHatEvaluator::ExactBHat(int M, int n, int mu, int nu, int q, const RacahRange& r) const {
    const int p = n + nu - 2 * q;
    Exact x;
    x.negative = sum_.IsNegative() != ((q + r.kmin) % 2 != 0);
    const long X = static_cast<long>(p + 1) * (p + 1) - static_cast<long>(n - nu) * (n - nu);
    x.num = sum_.ExactMagnitude() * (2 * p + 3) * X;
    for (int k : {2 * q, 2 * n - 2 * q, 2 * nu - 2 * q, n + nu - q, n + M, nu + mu, p + 1 - M - mu})
        x.num *= ExactFactorial(k);
    x.den = 1;
    for (int k : {q, n - q, nu - q, 2 * n + 2 * nu - 2 * q + 1, r.kmax, r.al + r.kmax, r.be + r.kmax, r.ga - r.kmin,
                  r.de - r.kmin, r.ep - r.kmin})
        x.den *= ExactFactorial(k);
    return x;
}

long double BHatEvaluator::BHat(int M, int n, int mu, int nu, int q) {
    if (Vanishes(M, n, mu, nu, q)) return 0.0L;
    const RacahRange r = RangeOf(M, n, mu, nu, q);
    sum_.Evaluate(r);
    if (sum_.IsZero()) return 0.0L;
    const bool negative = sum_.IsNegative() != ((q + r.kmin) % 2 != 0);

    const int p = n + nu - 2 * q;
    // (2p+3) X < 2^12 * 2^23 for degrees up to MaxDegree.
    const auto factor = static_cast<UInt128>(2 * p + 3) *
                        static_cast<UInt128>(static_cast<long>(p + 1) * (p + 1) - static_cast<long>(n - nu) * (n - nu));
    const WideReal scaledSum = sum_.FitsWord() ? FromInteger(static_cast<UInt128>(sum_.WordMagnitude()) * factor)
                                               : Multiply(sum_.Magnitude(), FromInteger(factor));
    const FactorTables& t = tables_;
    const WideReal degree = Multiply(Multiply(t.DoubleOverSingle(q), t.DoubleOverSingle(n - q)),
                                     Multiply(t.DoubleOverSingle(nu - q), t.SingleOverOddDouble(n + nu - q)));
    const WideReal orders = Multiply(Multiply(t.Factorial(n + M), t.Factorial(nu + mu)), t.Factorial(p + 1 - M - mu));
    const WideReal bounds = Multiply(
        Multiply(Multiply(t.Reciprocal(r.kmax), t.Reciprocal(r.al + r.kmax)), t.Reciprocal(r.be + r.kmax)),
        Multiply(Multiply(t.Reciprocal(r.ga - r.kmin), t.Reciprocal(r.de - r.kmin)), t.Reciprocal(r.ep - r.kmin)));
    const WideReal y = Multiply(Multiply(degree, orders), Multiply(bounds, scaledSum));
    long double value;
    if (RoundWide(y, negative, value)) return value;

    CountExactPath();
    const Exact x = ExactBHat(M, n, mu, nu, q, r);
    return RoundFractionToExtended(x.num, x.den, x.negative);
}

long double BHatEvaluator::B(int M, int n, int mu, int nu, int q) {
    if (Vanishes(M, n, mu, nu, q)) return 0.0L;
    const RacahRange r = RangeOf(M, n, mu, nu, q);
    sum_.Evaluate(r);
    if (sum_.IsZero()) return 0.0L;
    // b^2 = bhat^2 / (X Y), exactly.
    const int p = n + nu - 2 * q;
    const Exact x = ExactBHat(M, n, mu, nu, q, r);
    const long X = static_cast<long>(p + 1) * (p + 1) - static_cast<long>(n - nu) * (n - nu);
    const long Y = static_cast<long>(n + nu + 1) * (n + nu + 1) - static_cast<long>(p + 1) * (p + 1);
    mpz_class den = x.den * x.den;
    den *= X;
    den *= Y;
    return RoundSquareRoot(x.num * x.num, den, x.negative);
}

}  // namespace gaunt::correctly_rounded::detail
