#include "family_evaluator.h"

#include <algorithm>

#include "exact_rounding.h"
#include "wide_rounding.h"

// The formula. Orthogonality of the P_p^M (M = m+mu) and Gaunt's integral of
// three Legendre functions give
//   a = (-1)^M (2p+1) sqrt[(n+m)! (nu+mu)! (p-M)! / ((n-m)! (nu-mu)! (p+M)!)]
//       (n nu p; 0 0 0) (n nu p; m mu -M).
// Racah's formula writes the second symbol as
//   (-1)^(n-nu+M) sqrt(Delta) sqrt[(n+m)! (n-m)! (nu+mu)! (nu-mu)! (p+M)! (p-M)!] S
// with Delta = (n+nu-p)! (n-nu+p)! (nu-n+p)! / (n+nu+p+1)! and S the alternating
// sum of racah_sum.h; the first is (-1)^g sqrt(Delta) g! / ((g-n)! (g-nu)! (g-p)!)
// with 2g = n+nu+p. The square roots pair up into integers:
//   a = (-1)^(n-nu+g) (2p+1) Delta g!/((g-n)! (g-nu)! (g-p)!) (n+m)! (nu+mu)! (p-M)! S.
// With p = n+nu-2q, so g = n+nu-q, and S = (-1)^kmin Z / L (racah_sum.h):
//   a = (-1)^(q+kmin) (2p+1) (2q)!/q! (2n-2q)!/(n-q)! (2nu-2q)!/(nu-q)!
//       (n+nu-q)!/(2n+2nu-2q+1)! (n+m)! (nu+mu)! (p-M)! Z / L,
//   L = kmax! (al+kmax)! (be+kmax)! (ga-kmin)! (de-kmin)! (ep-kmin)!.
// Z is exact; everything else is a positive product without cancellation.
//
// Most of the factorials of L cancel against (n+m)! (nu+mu)!. At degrees with
// 2q <= min(n-m, nu+mu), kmax = 2q and the first three are (2q)! (n+m)! (nu-mu)!;
// at degrees with 2q <= min(n+m, nu-mu), kmin = 0 and the last three are
// (2q)! (n-m)! (nu+mu)!. The cancelled factorials are never multiplied in,
// and the quotients that depend on n, nu and q alone are shared by all
// families of the same degrees.
//
// The rounding. Each factor other than Z and 2p+1 is a truncated table entry
// (relative shortfall below 2^-127, factor_tables.h); |Z| is exact or
// truncated to 128 bits (below 2^-127); 2p+1 is exact. Every value meets at
// most 14 such truncations and at most 14 truncated multiplications (below
// 3 * 2^-126 each, wide_real.h): 14 and 14 where nothing cancels (4 entries
// and 3 products for the degree factors, 2 and 1 for the order factorials,
// the entry of (p-M)!, 6 entries and 4 products for L, Z, 5 products joining
// the parts and 1 with 2p+1), fewer elsewhere. All errors shorten, so the
// computed y and the exact |a| satisfy y = |a| prod (1 - t_i) with
// sum t_i < 14 * 2^-127 + 42 * 2^-126 < 2^-120, hence
// y <= |a| < y / (1 - 2^-120) < y (1 + 2^-119). With y's significand
// Y = H 2^64 + L (H the leading 64 bits) and Y < 2^128 units, |a| lies in
// [Y, Y + 2^9) units, which wide_rounding.h decides.
namespace gaunt::correctly_rounded::detail {

namespace {

mpz_class ExactFactorial(int k) {
    mpz_class f;
    mpz_fac_ui(f.get_mpz_t(), static_cast<unsigned long>(k));
    return f;
}

}  // namespace

FamilyEvaluator::DegreeFactors FamilyEvaluator::DegreeFactorsAt(int n, int nu, int q) const {
    const FactorTables& t = tables_;
    DegreeFactors d{};
    d.plain = Multiply(Multiply(t.DoubleOverSingle(q), t.DoubleOverSingle(n - q)),
                       Multiply(t.DoubleOverSingle(nu - q), t.SingleOverOddDouble(n + nu - q)));
    d.once = Multiply(d.plain, t.Reciprocal(2 * q));
    d.twice = Multiply(d.once, t.Reciprocal(2 * q));
    return d;
}

FamilyEvaluator::OrderFactors FamilyEvaluator::OrderFactorsOf(int m, int n, int mu, int nu) const {
    const FactorTables& t = tables_;
    OrderFactors o{};
    o.upperLimit = std::min(n - m, nu + mu);
    o.lowerLimit = std::min(n + m, nu - mu);
    // (n+m)! (nu+mu)! over the bounds' factorials other than (2q)!.
    o.both = Multiply(t.Reciprocal(nu - mu), t.Reciprocal(n - m));
    o.upperOnly = Multiply(t.Factorial(nu + mu), t.Reciprocal(nu - mu));
    o.lowerOnly = Multiply(t.Factorial(n + m), t.Reciprocal(n - m));
    o.neither = Multiply(t.Factorial(n + m), t.Factorial(nu + mu));
    return o;
}

long double FamilyEvaluator::Value(int m, int n, int mu, int nu, int q) {
    return Evaluate(m, n, mu, nu, q, DegreeFactorsAt(n, nu, q), OrderFactorsOf(m, n, mu, nu));
}

void FamilyEvaluator::Append(int m, int n, int mu, int nu, int lastQ, std::vector<long double>& out) {
    if (n != cachedN_ || nu != cachedNu_) {
        cachedDegrees_.clear();
        for (int q = 0; q <= std::min(n, nu); ++q) cachedDegrees_.push_back(DegreeFactorsAt(n, nu, q));
        cachedN_ = n;
        cachedNu_ = nu;
    }
    const OrderFactors order = OrderFactorsOf(m, n, mu, nu);
    for (int q = 0; q <= lastQ; ++q)
        out.push_back(Evaluate(m, n, mu, nu, q, cachedDegrees_[static_cast<std::size_t>(q)], order));
}

long double FamilyEvaluator::Evaluate(int m, int n, int mu, int nu, int q, const DegreeFactors& degree,
                                      const OrderFactors& order) {
    const int p = n + nu - 2 * q;
    const int M = m + mu;
    RacahRange r{};
    r.ga = 2 * q;
    r.de = n - m;
    r.ep = nu + mu;
    r.al = p - nu + m;
    r.be = p - n - mu;
    // Never empty for |m| <= n, |mu| <= nu, |n-nu| <= p <= n+nu, |M| <= p:
    // each lower limit is at most each upper one by one of these inequalities.
    r.kmin = std::max({0, -r.al, -r.be});
    r.kmax = std::min({r.ga, r.de, r.ep});
    sum_.Evaluate(r);
    if (sum_.IsZero()) return 0.0L;
    const bool negative = sum_.IsNegative() != ((q + r.kmin) % 2 != 0);

    const unsigned odd = 2 * static_cast<unsigned>(p) + 1;
    const WideReal scaledSum = sum_.FitsWord() ? FromInteger(static_cast<UInt128>(sum_.WordMagnitude()) * odd)
                                               : Multiply(sum_.Magnitude(), FromInteger(odd));
    const FactorTables& t = tables_;
    const auto reciprocals = [&t](int a, int b, int c) {
        return Multiply(Multiply(t.Reciprocal(a), t.Reciprocal(b)), t.Reciprocal(c));
    };
    const bool upper = 2 * q <= order.upperLimit;  // kmax = 2q
    const bool lower = 2 * q <= order.lowerLimit;  // kmin = 0
    WideReal scale{};
    if (upper && lower) {
        scale = Multiply(degree.twice, Multiply(t.Factorial(p - M), order.both));
    } else if (upper) {
        scale = Multiply(Multiply(degree.once, t.Factorial(p - M)),
                         Multiply(order.upperOnly, reciprocals(r.ga - r.kmin, r.de - r.kmin, r.ep - r.kmin)));
    } else if (lower) {
        scale = Multiply(Multiply(degree.once, t.Factorial(p - M)),
                         Multiply(order.lowerOnly, reciprocals(r.kmax, r.al + r.kmax, r.be + r.kmax)));
    } else {
        scale = Multiply(Multiply(Multiply(degree.plain, t.Factorial(p - M)),
                                  Multiply(order.neither, reciprocals(r.kmax, r.al + r.kmax, r.be + r.kmax))),
                         reciprocals(r.ga - r.kmin, r.de - r.kmin, r.ep - r.kmin));
    }
    const WideReal y = Multiply(scale, scaledSum);

    long double value;
    if (RoundWide(y, negative, value)) return value;

    // Exact path: the same product as one fraction.
    CountExactPath();
    mpz_class num = sum_.ExactMagnitude() * odd;
    for (int k : {2 * q, 2 * n - 2 * q, 2 * nu - 2 * q, n + nu - q, n + m, nu + mu, p - M}) num *= ExactFactorial(k);
    mpz_class den = 1;
    for (int k : {q, n - q, nu - q, 2 * n + 2 * nu - 2 * q + 1, r.kmax, r.al + r.kmax, r.be + r.kmax, r.ga - r.kmin,
                  r.de - r.kmin, r.ep - r.kmin})
        den *= ExactFactorial(k);
    return RoundFractionToExtended(num, den, negative);
}

}  // namespace gaunt::correctly_rounded::detail
