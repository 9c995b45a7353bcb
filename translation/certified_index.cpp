/*
 * Builds the factors of the q-sums that depend on the indices alone, in exact integers, and turns
 * them into balls on demand. BuildIndexParts calls GauntPart and BHatPart for each q; both rest on
 * Common, which adds factorials and a sign to Racah's alternating sum. Factorials stay as lists of
 * arguments, and the largest one sizes the FactorialBalls table that SetIndexPart reads. Since the
 * parts hold no rounding, one set serves every working precision.
 */
#include "certified_index.h"

#include <algorithm>
#include <cstdlib>

namespace gaunt::translation::detail {

namespace {

// Racah's sum for the 3j symbol (j1 j2 j3; m1 m2 -m1-m2) times its phase
// (-1)^(j1-j2-m3):
//   sum_k (-1)^k / [k! (al+k)! (be+k)! (ga-k)! (de-k)! (ep-k)!],
// al = j3-j2+m1, be = j3-j1-m2, ga = j1+j2-j3, de = j1-m1, ep = j2+m2, as
// (-1)^kmin H / (first term's denominator), H = hn/hd summed from the last
// term by H <- 1 - (u_k/v_k) H with the term ratios u_k/v_k.
ExactIndexPart Racah(long j1, long j2, long j3, long m1, long m2) {
    ExactIndexPart r;
    const long m3 = -m1 - m2;
    const long al = j3 - j2 + m1, be = j3 - j1 - m2, ga = j1 + j2 - j3, de = j1 - m1, ep = j2 + m2;
    const long kmin = std::max({0L, -al, -be}), kmax = std::min({ga, de, ep});
    if (kmin > kmax) return r;
    r.hn = 1;
    r.hd = 1;
    // For k below kmax each factor of u is at least 1, and from kmin up so is each factor of v, so
    // the casts to unsigned hold. For j1 = j2 = j3 = 2 and m1 = m2 = 0, k = 1 gives 7/8, then k =
    // 0 gives (8 - 56)/8 = -6.
    for (long k = kmax - 1; k >= kmin; --k) {
        const auto u = static_cast<unsigned long>((ga - k) * (de - k) * (ep - k));
        const auto v = static_cast<unsigned long>((k + 1) * (al + k + 1) * (be + k + 1));
        mpz_mul_ui(r.hd.get_mpz_t(), r.hd.get_mpz_t(), v);
        mpz_mul_ui(r.hn.get_mpz_t(), r.hn.get_mpz_t(), u);
        // Needs hd already multiplied by v. The fraction is never reduced, and hn may turn
        // negative, carrying a sign besides r.sign.
        mpz_sub(r.hn.get_mpz_t(), r.hd.get_mpz_t(), r.hn.get_mpz_t());
    }
    // The terms can cancel completely: j1 = j2 = j3 = 1 with m1 = m2 = 0 gives u = v = 1 and H =
    // 0.
    if (r.hn == 0) return r;
    r.zero = false;
    r.sign = ((j1 - j2 - m3 + kmin) % 2 == 0) ? 1 : -1;
    // The factorial arguments of the first term, none negative thanks to kmin and kmax.
    for (long k : {kmin, al + kmin, be + kmin, ga - kmin, de - kmin, ep - kmin})
        r.denominators.push_back(static_cast<int>(k));
    return r;
}

// The factors shared by a and bhat: Delta(n,nu,p) W(n,nu,p) (-1)^(M+mu)
// (n+M)!(nu+mu)!(P-M-mu)! with the Racah sum of (n nu P; M mu -M-mu).
ExactIndexPart Common(int M, int n, int mu, int nu, int p, int P) {
    ExactIndexPart r = Racah(n, nu, P, M, mu);
    if (r.zero) return r;
    // A whole number only if n + nu + p is even, which both callers check first. P enters just the
    // Racah sum and the last numerator; the other factors use p.
    const long g = (static_cast<long>(n) + nu + p) / 2;
    if ((M + mu + g) % 2 != 0) r.sign = -r.sign;
    for (long k : {static_cast<long>(n) + nu - p, static_cast<long>(n) - nu + p, static_cast<long>(nu) - n + p, g,
                   static_cast<long>(n) + M, static_cast<long>(nu) + mu, static_cast<long>(P) - M - mu})
        r.numerators.push_back(static_cast<int>(k));
    for (long k : {static_cast<long>(n) + nu + p + 1, g - n, g - nu, g - p})
        r.denominators.push_back(static_cast<int>(k));
    return r;
}

int LargestFactorial(const ExactIndexPart& r) {
    int largest = 0;
    for (int k : r.numerators) largest = std::max(largest, k);
    for (int k : r.denominators) largest = std::max(largest, k);
    return largest;
}

}  // namespace

ExactIndexPart GauntPart(int m, int n, int mu, int nu, int p) {
    // Outside these bounds the part is zero; inside them every factorial argument in Common is
    // nonnegative.
    if (std::abs(m) > n || std::abs(mu) > nu || p < std::abs(n - nu) || p > n + nu || (n + nu + p) % 2 != 0 ||
        p < std::abs(m + mu))
        return {};
    ExactIndexPart r = Common(m, n, mu, nu, p, p);
    r.small = 2L * p + 1;
    return r;
}

ExactIndexPart BHatPart(int M, int n, int mu, int nu, int p) {
    if (std::abs(M) > n || std::abs(mu) > nu || p < std::abs(n - nu) || p + 1 > n + nu || (n + nu + p) % 2 != 0 ||
        std::abs(M + mu) > p + 1)
        return {};
    ExactIndexPart r = Common(M, n, mu, nu, p, p + 1);
    // Positive, as p >= |n - nu| here: n = 2, nu = 1, p = 1 gives 5 * (4 - 1) = 15.
    r.small = (2L * p + 3) * ((p + 1L) * (p + 1) - static_cast<long long>(n - nu) * (n - nu));
    return r;
}

ExactIndexParts BuildIndexParts(int m, int n, int mu, int nu) {
    ExactIndexParts parts;
    // n must be at least 1, or the denominator 2n(n + 1) would be 0.
    const long long scale = 2LL * n + 1, scaleDen = 2LL * n * (n + 1);
    const long long degrees = static_cast<long long>(n) * (n + 1) + static_cast<long long>(nu) * (nu + 1);
    // The last q for which p is still at least |n - nu| and |mu - m|.
    const int lastA = std::min({n, nu, (n + nu - std::abs(mu - m)) / 2});
    for (int q = 0; q <= lastA; ++q) {
        const int p = n + nu - 2 * q;
        ExactIndexPart a = GauntPart(-m, n, mu, nu, p);
        a.small *= scale * (degrees - static_cast<long long>(p) * (p + 1));
        a.smallDen = scaleDen;
        if ((m + n + q) % 2 != 0) a.sign = -a.sign;
        // The degree factor can vanish by itself: n = 5, nu = 3, q = 1 has p = 6 and 30 + 12 - 42
        // = 0.
        if (a.small == 0) a.zero = true;
        parts.largestFactorial = std::max(parts.largestFactorial, LargestFactorial(a));
        // Zero parts are stored too, because Evaluation::Parts works out p from a part's position
        // in the list.
        parts.alpha.push_back(std::move(a));
    }
    const int lastB = std::min({n, nu, (n + nu + 1 - std::abs(mu - m)) / 2});
    // Starts at 1, since q = 0 would put p + 1 above n + nu; beta[i] therefore belongs to q = i +
    // 1.
    for (int q = 1; q <= lastB; ++q) {
        ExactIndexPart b = BHatPart(-m, n, mu, nu, n + nu - 2 * q);
        b.small *= scale;
        b.smallDen = scaleDen;
        if ((m + n + q + 1) % 2 != 0) b.sign = -b.sign;
        if (b.small == 0) b.zero = true;
        parts.largestFactorial = std::max(parts.largestFactorial, LargestFactorial(b));
        parts.beta.push_back(std::move(b));
    }
    return parts;
}

FactorialBalls::FactorialBalls(int largest, long prec) : values_(_arb_vec_init(largest + 1)), count_(largest + 1) {
    arb_one(values_);
    // Each factorial comes from the one before, so k! takes one rounded product and its radius
    // covers all the earlier roundings.
    for (int k = 1; k <= largest; ++k) arb_mul_ui(values_ + k, values_ + k - 1, static_cast<unsigned long>(k), prec);
}

FactorialBalls::~FactorialBalls() { _arb_vec_clear(values_, count_); }

bool SetIndexPart(arb_t x, const ExactIndexPart& part, const FactorialBalls& f, long prec) {
    if (part.zero) {
        arb_zero(x);
        return false;
    }
    fmpz_t integer;
    fmpz_init(integer);
    fmpz_set_mpz(integer, part.hn.get_mpz_t());
    // hn enters exactly; rounding begins with the division by hd, and the ball's radius takes in
    // this and each later step.
    arb_set_fmpz(x, integer);
    fmpz_set_mpz(integer, part.hd.get_mpz_t());
    arb_div_fmpz(x, x, integer, prec);
    fmpz_clear(integer);
    arb_mul_si(x, x, static_cast<long>(part.small), prec);
    arb_div_si(x, x, static_cast<long>(part.smallDen), prec);
    for (int k : part.numerators) arb_mul(x, x, f(k), prec);
    for (int k : part.denominators) arb_div(x, x, f(k), prec);
    if (part.sign < 0) arb_neg(x, x);
    return true;
}

}  // namespace gaunt::translation::detail
