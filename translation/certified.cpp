// Certified single pairs on Arb's balls. Every factor of
//   A = e^{is phi} sum_q alpha_q z_p(kd) P_p^s(cos theta),
//   B = i e^{is phi} sum_q beta_q z_(p+1)(kd) P_(p+1)^s(cos theta)
// is a ball that contains its exact value, so the sums' balls contain the
// exact A and B whatever the cancellation among the terms. The index parts
// are exact (certified_index.h; the correctly rounded a and bhat, within
// half an ulp, could never decide a rounding to the same 64 bits). The working precision
// starts at 128 bits and grows with the cancellation the balls show until
// every part's ball lies inside one rounding interval.
#include "checks.h"
#include "certified.h"

#include <gmpxx.h>

#include <arb.h>
#include <arb_hypgeom.h>
#include <flint/fmpq.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "certified_balls.h"
#include "certified_index.h"

namespace gaunt::translation::detail {

namespace {

class Evaluation {
public:
    Evaluation(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z)
        : m_(m),
          n_(n),
          mu_(mu),
          nu_(nu),
          s_(mu - m),
          order_(std::abs(mu - m)),
          top_(n + nu),
          d_(d),
          w_(w),
          z_(z),
          parts_(BuildIndexParts(m, n, mu, nu)) {}

    // The four parts A_re, A_im, B_re, B_im at `prec` bits.
    std::array<Ball, 4> Parts(long prec) {
        const BallVector radial = Radial(prec);
        const BallVector legendre = Legendre(prec);
        const FactorialBalls factorials(parts_.largestFactorial, prec);
        Ball sumARe, sumAIm, sumBRe, sumBIm, weight, term;
        const bool outgoing = w_ == Wave::Outgoing;
        for (std::size_t q = 0; q < parts_.alpha.size(); ++q) {
            const int p = n_ + nu_ - 2 * static_cast<int>(q);
            if (!SetIndexPart(weight, parts_.alpha[q], factorials, prec)) continue;
            arb_mul(weight, weight, legendre[p], prec);
            arb_addmul(sumARe, weight, radial.Re(p), prec);
            if (outgoing) arb_addmul(sumAIm, weight, radial.Im(p), prec);
        }
        for (std::size_t i = 0; i < parts_.beta.size(); ++i) {
            const int p = n_ + nu_ - 2 * (static_cast<int>(i) + 1);
            if (!SetIndexPart(weight, parts_.beta[i], factorials, prec)) continue;
            arb_mul(weight, weight, legendre[p + 1], prec);
            arb_addmul(sumBRe, weight, radial.Re(p + 1), prec);
            if (outgoing) arb_addmul(sumBIm, weight, radial.Im(p + 1), prec);
        }
        // A = phase S_A; B = i phase S_B. Exact zeros stay exact zeros.
        Ball cosine, sine;
        Phase(cosine, sine, prec);
        std::array<Ball, 4> parts;
        ComplexProduct(parts[0], parts[1], cosine, sine, sumARe, sumAIm, prec);
        Ball bRe, bIm;
        ComplexProduct(bRe, bIm, cosine, sine, sumBRe, sumBIm, prec);
        arb_neg(parts[2], bIm);
        arb_set(parts[3], bRe);
        Normalise(parts, prec);
        return parts;
    }

    int top() const { return top_; }
    bool outgoing() const { return w_ == Wave::Outgoing; }

private:
    // j_p (and y_p for an outgoing wave), p = 0..top. j is minimal for
    // increasing p, so it is taken backward from j_top and j_(top-1),
    // evaluated directly (J_(p+1/2)); y is dominant, taken forward from
    // y_0 = -cos x/x and y_1 = -cos x/x^2 - sin x/x. Each direction keeps
    // the balls' relative radii from growing where the functions are
    // monotone; where they oscillate (p < x) either is neutral.
    BallVector Radial(long prec) const {
        BallVector z(top_ + 1, outgoing());
        Ball x, order, scale, pi;
        SetExtended(x, d_.kd);
        arb_const_pi(pi, prec);
        arb_div(scale, pi, x, prec);
        arb_mul_2exp_si(scale, scale, -1);
        arb_sqrt(scale, scale, prec);  // sqrt(pi/(2x))
        for (int p : {top_, top_ - 1}) {
            arb_set_si(order, 2 * p + 1);
            arb_mul_2exp_si(order, order, -1);
            arb_hypgeom_bessel_j(z.Re(p), order, x, prec);
            arb_mul(z.Re(p), z.Re(p), scale, prec);
        }
        Ball factor;
        for (int p = top_ - 1; p >= 1; --p) {
            arb_set_si(factor, 2 * p + 1);
            arb_div(factor, factor, x, prec);
            arb_mul(z.Re(p - 1), factor, z.Re(p), prec);
            arb_sub(z.Re(p - 1), z.Re(p - 1), z.Re(p + 1), prec);
        }
        if (!outgoing()) return z;
        Ball sine, cosine;
        arb_sin_cos(sine, cosine, x, prec);
        arb_div(z.Im(0), cosine, x, prec);
        arb_neg(z.Im(0), z.Im(0));  // y_0 = -cos x/x
        arb_div(factor, sine, x, prec);
        arb_div(z.Im(1), z.Im(0), x, prec);
        arb_sub(z.Im(1), z.Im(1), factor, prec);  // y_1 = y_0/x - sin x/x
        for (int p = 1; p < top_; ++p) {
            arb_set_si(factor, 2 * p + 1);
            arb_div(factor, factor, x, prec);
            arb_mul(z.Im(p + 1), factor, z.Im(p), prec);
            arb_sub(z.Im(p + 1), z.Im(p + 1), z.Im(p - 1), prec);
        }
        return z;
    }

    // P_p^s(cos theta), p = 0..top (0 for p < |s|), from cos theta and
    // sin theta each taken from theta directly: near a pole sin theta keeps
    // its digits. theta = 0 and the extended value nearest pi are the poles
    // themselves, where sin theta = 0 exactly. Upward in p from
    // P_|s|^|s| = (2|s|-1)!! sin^|s| theta, the stable direction.
    BallVector Legendre(long prec) const {
        BallVector P(top_ + 1, false);
        Ball c, s;
        if (d_.theta == 0.0L || d_.theta == std::numbers::pi_v<long double>) {
            arb_set_si(c, d_.theta == 0.0L ? 1 : -1);
        } else {
            Ball theta;
            SetExtended(theta, d_.theta);
            arb_sin_cos(s, c, theta, prec);
        }
        if (order_ > top_) return P;
        Ball diagonal, t;
        arb_one(diagonal);
        for (int k = 1; k <= order_; ++k) {
            arb_mul_si(diagonal, diagonal, 2 * k - 1, prec);
            arb_mul(diagonal, diagonal, s, prec);
        }
        arb_set(P[order_], diagonal);
        for (int p = order_; p < top_; ++p) {
            arb_mul(t, c, P[p], prec);
            arb_mul_si(t, t, 2 * p + 1, prec);
            if (p > order_) arb_submul_si(t, P[p - 1], p + order_, prec);
            arb_div_si(P[p + 1], t, p - order_ + 1, prec);
        }
        if (s_ >= 0) return P;
        // P_p^-s = (-1)^s (p-s)!/(p+s)! P_p^s, the ratio carried upward in p.
        Ball ratio;
        arb_fac_ui(ratio, 2 * static_cast<unsigned long>(order_), prec);
        arb_inv(ratio, ratio, prec);
        if (order_ % 2 == 1) arb_neg(ratio, ratio);
        for (int p = order_; p <= top_; ++p) {
            if (p > order_) {
                arb_mul_si(ratio, ratio, p - order_, prec);
                arb_div_si(ratio, ratio, p + order_, prec);
            }
            arb_mul(P[p], P[p], ratio, prec);
        }
        return P;
    }

    // e^{is phi}: exactly 1 for s = 0 or phi = 0.
    void Phase(arb_t cosine, arb_t sine, long prec) const {
        if (s_ == 0 || d_.phi == 0.0L) {
            arb_one(cosine);
            arb_zero(sine);
            return;
        }
        Ball angle;
        SetExtended(angle, d_.phi);
        arb_mul_si(angle, angle, s_, prec);
        arb_sin_cos(sine, cosine, angle, prec);
    }

    // The normalisation's factor: 1 (plain), E_{mu nu}/E_mn =
    // i^(nu-n) (2nu+1)(nu-mu)!(n+m)!/((2n+1)(nu+mu)!(n-m)!) (xu), or
    // gamma_{mu nu}/gamma_mn = sqrt[(2nu+1)(nu-mu)! n(n+1)(n+m)! /
    // ((2n+1)(nu+mu)! nu(nu+1)(n-m)!)] (orthonormal).
    void Normalise(std::array<Ball, 4>& parts, long prec) const {
        if (z_ == Normalization::Plain) return;
        Ball size, f;
        arb_fac_ui(size, static_cast<unsigned long>(nu_ - mu_), prec);
        arb_fac_ui(f, static_cast<unsigned long>(n_ + m_), prec);
        arb_mul(size, size, f, prec);
        arb_mul_si(size, size, 2 * nu_ + 1, prec);
        arb_fac_ui(f, static_cast<unsigned long>(nu_ + mu_), prec);
        arb_div(size, size, f, prec);
        arb_fac_ui(f, static_cast<unsigned long>(n_ - m_), prec);
        arb_div(size, size, f, prec);
        arb_div_si(size, size, 2 * n_ + 1, prec);
        if (z_ == Normalization::Orthonormal) {
            arb_mul_si(size, size, static_cast<long>(n_) * (n_ + 1), prec);
            arb_div_si(size, size, static_cast<long>(nu_) * (nu_ + 1), prec);
            arb_sqrt(size, size, prec);
        }
        for (Ball& part : parts) MultiplyKeepingZero(part, size, prec);
        if (z_ != Normalization::Xu) return;
        for (int k = 0; k < ((nu_ - n_) % 4 + 4) % 4; ++k) {  // times i, (nu-n) mod 4 times
            arb_swap(parts[0], parts[1]);
            arb_neg(parts[0], parts[0]);
            arb_swap(parts[2], parts[3]);
            arb_neg(parts[2], parts[2]);
        }
    }

    int m_, n_, mu_, nu_, s_, order_, top_;
    Displacement d_;
    Wave w_;
    Normalization z_;
    ExactIndexParts parts_;
};

std::string Approximate(double log10Value) {
    const double whole = std::floor(log10Value);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.3ge%+.0f", std::pow(10.0, log10Value - whole), whole);
    return buffer;
}

[[noreturn]] void RefuseOverflow(int m, int n, int mu, int nu, const Displacement& d, Wave w, const char* part,
                                 const arb_t value, int top) {
    const double log2Value = LogTwoOfMagnitude(value);
    std::string message = "translation coefficient (m, n, mu, nu) = (" + std::to_string(m) + ", " + std::to_string(n) +
                          ", " + std::to_string(mu) + ", " + std::to_string(nu) + ") at kd = " + ValueText(d.kd) +
                          ": " + part + " is about " + Approximate(log2Value * std::log10(2.0)) +
                          ", beyond the extended range (largest about 1.19e+4932)";
    if (w == Wave::Outgoing) {
        // The outgoing wave's size grows as kd^-(n+nu+1) as kd falls below
        // the order: the kd at which it would come back inside the range.
        const double log2Kd = static_cast<double>(std::log2(d.kd)) + (log2Value - 16383.0) / (top + 1) + 0.02;
        message += "; the outgoing wave of order n+nu = " + std::to_string(top) + " needs kd of at least about " +
                   Approximate(log2Kd * std::log10(2.0));
    }
    throw OutsideExtendedRange(message);
}

// Arb keeps constants and tables in caches of the calling thread; they are
// given back after each pair, so that a thread that ends (a caller's worker)
// leaves nothing behind. Computing them anew costs microseconds.
struct ThreadCachesReleased {
    ~ThreadCachesReleased() { flint_cleanup(); }
};

constexpr long FirstPrecision = 128;
constexpr long LargestPrecision = 1L << 17;

}  // namespace

CertifiedRun CertifiedPairRun(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z) {
    const ThreadCachesReleased released;
    Evaluation evaluation(m, n, mu, nu, d, w, z);
    long prec = FirstPrecision;
    for (;;) {
        const std::array<Ball, 4> parts = evaluation.Parts(prec);
        std::array<long double, 4> rounded{};
        bool decided = true;
        long worstAccuracy = LargestPrecision;
        for (std::size_t i = 0; i < parts.size(); ++i) {
            const std::optional<long double> r = RoundBall(parts[i]);
            if (r) {
                rounded[i] = *r;
                continue;
            }
            decided = false;
            // A ball that is no number yet (a function's series not settled
            // at this precision) asks for no more than a doubling.
            if (arb_is_finite(parts[i])) worstAccuracy = std::min(worstAccuracy, arb_rel_accuracy_bits(parts[i]));
        }
        if (decided) {
            static constexpr std::array<const char*, 4> names{"the real part of A", "the imaginary part of A",
                                                              "the real part of B", "the imaginary part of B"};
            for (std::size_t i = 0; i < parts.size(); ++i)
                if (std::isinf(rounded[i])) RefuseOverflow(m, n, mu, nu, d, w, names[i], parts[i], evaluation.top());
            return {{{rounded[0], rounded[1]}, {rounded[2], rounded[3]}}, prec};
        }
        // A rounding needs about 66 correct bits, more where the value lies
        // close to a boundary: the bits the cancellation took (accuracy
        // short of the working precision) come on top, and the precision at
        // least doubles so that a value near a boundary is settled soon.
        prec = std::max(2 * prec, std::min(prec + 96 - worstAccuracy, 8 * prec));
        if (prec > LargestPrecision)
            throw std::runtime_error("translation coefficient (" + std::to_string(m) + ", " + std::to_string(n) + ", " +
                                     std::to_string(mu) + ", " + std::to_string(nu) + "): no rounding decided at " +
                                     std::to_string(LargestPrecision) + " bits");
    }
}

Pair CertifiedPair(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z) {
    return CertifiedPairRun(m, n, mu, nu, d, w, z).pair;
}

PairAudit AuditPair(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z, const Pair& value) {
    const CertifiedRun run = CertifiedPairRun(m, n, mu, nu, d, w, z);
    const ThreadCachesReleased released;
    Evaluation evaluation(m, n, mu, nu, d, w, z);
    const long prec = 2 * run.precisionBits;
    const std::array<Ball, 4> exact = evaluation.Parts(prec);
    const std::array<long double, 4> given{value.A.real(), value.A.imag(), value.B.real(), value.B.imag()};
    return {UlpDistance(given[0], exact[0], prec), UlpDistance(given[1], exact[1], prec),
            UlpDistance(given[2], exact[2], prec), UlpDistance(given[3], exact[3], prec), prec};
}

}  // namespace gaunt::translation::detail
