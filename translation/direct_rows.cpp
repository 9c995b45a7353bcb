#include "direct_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "legendre.h"
#include "spherical_bessel.h"

namespace gaunt::translation::detail {

int DegreeOf(std::size_t index) {
    // n^2 - 1 <= index <= n^2 + 2n - 1, so n = floor(sqrt(index + 1)).
    auto n = static_cast<int>(std::sqrt(static_cast<double>(index + 1)));
    while (static_cast<std::size_t>(n) * static_cast<std::size_t>(n) > index + 1) --n;
    while (static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1) <= index + 1) ++n;
    return n;
}

int OrderOf(std::size_t index) {
    const int n = DegreeOf(index);
    return static_cast<int>(index) - n * (n + 1) + 1;
}

namespace {

// sum_q weight_q row[p_q], p_q = first - 2q.
Complex WeightedSum(const long double* weight, std::size_t count, const Complex* row, int first) {
    long double re = 0.0L, im = 0.0L;
    const Complex* at = row + first;
    for (std::size_t q = 0; q < count; ++q, at -= 2) {
        re += weight[q] * at->real();
        im += weight[q] * at->imag();
    }
    return {re, im};
}

// sum_q |weight_q| size[p_q], size[p] at least |z_p P_p^s| (MakeSizes), in
// a loop of its own so the sum above keeps its bits.
long double AbsoluteSum(const long double* weight, std::size_t count, const long double* size, int first) {
    long double total = 0.0L;
    const long double* at = size + first;
    for (std::size_t q = 0; q < count; ++q, at -= 2) total += std::fabs(weight[q]) * *at;
    return total;
}

// The bound on a q-sum's error, u M sum_q |alpha_q| size_p, size_p at least
// the term's modulus (MakeSizes), with M = count + 2(n + nu) + 16 units of
// roundoff per term, each factor's error taken as:
// - the summation of `count` terms: count u (the classical bound, every
//   partial sum at most the sum of the moduli);
// - alpha_q, beta_q: the correctly rounded Gaunt coefficient times a few
//   rational factors, 4 u;
// - z_p(kd) P_p^s(cos theta): each recurrence (y forward, j backward,
//   P_p^s upward in p from P_s^s) runs in its stable direction and gains at
//   most a rounding per step, p + 2 u each with p <= n + nu, and 1 u for
//   their product and 1 u for the weight's; j's backward recurrence also
//   crosses the range p < kd where it oscillates, from above kd down, and
//   gains a rounding of the envelope per step there: kd u more (j is taken
//   forward beyond kd = 1e5, so at most 1e5 u; measured at kd = 300 near a
//   pole, the errors exceed the bound without this term);
// - after the sum: the phase e^{is phi} (2 u), the complex products with it
//   and with a normalisation factor (3 u each), the symmetry factors K and
//   rho (ratios of factorials, 2 u).
// Each factor's error is relative to its envelope (MakeSizes), not to its
// value, which may sit near a zero. Held to the certified values over
// poles, kd from 1e-3 to 1000, orders up to 18 and both waves, the worst
// error measured is about a third of this bound.
long double SumBound(std::size_t count, int n, int nu, long double kd, long double absoluteSum) {
    const long double multiple =
        static_cast<long double>(count + 2 * static_cast<std::size_t>(n + nu) + 16) + std::min(kd, 1e5L);
    return multiple * Roundoff * absoluteSum;
}

// u v and i u v, written out.
Complex Times(const Complex& u, const Complex& v) {
    return {u.real() * v.real() - u.imag() * v.imag(), u.real() * v.imag() + u.imag() * v.real()};
}
Complex ITimes(const Complex& u, const Complex& v) {
    const Complex t = Times(u, v);
    return {-t.imag(), t.real()};
}

// Where the images of one canonical element go, and which of them fall in
// the rows asked for.
class Block {
public:
    Block(const Plan::Parts& parts, Normalization z, std::size_t first, std::size_t end, Complex* A, Complex* B,
          ElementBounds bounds)
        : parts_(parts), z_(z), first_(first), end_(end), A_(A), B_(B), bounds_(bounds) {}

    bool Wanted(int m, int n, int nu) const {
        if (n > parts_.rowOrder || nu > parts_.columnOrder) return false;
        const auto row = static_cast<std::size_t>(MatrixIndex(n, m));
        return row >= first_ && row < end_;
    }

    // The element and, where bounds are wanted, the bounds boundA and
    // boundB of its plain value.
    void Put(int m, int n, int mu, int nu, Complex a, Complex b, long double boundA = 0.0L, long double boundB = 0.0L) {
        if (!Wanted(m, n, nu)) return;
        long double size = 1.0L;
        if (z_ != Normalization::Plain) {
            const Complex factor = parts_.normalization.FromPlain(z_, m, n, mu, nu);
            a = Times(a, factor);
            b = Times(b, factor);
            if (detail::Wanted(bounds_)) size = std::abs(factor);
        }
        const std::size_t at = (static_cast<std::size_t>(MatrixIndex(n, m)) - first_) * parts_.columns +
                               static_cast<std::size_t>(MatrixIndex(nu, mu));
        A_[at] = a;
        B_[at] = b;
        if (bounds_.a != nullptr) bounds_.a[at] = size * boundA;
        if (bounds_.b != nullptr) bounds_.b[at] = size * boundB;
    }

    const Plan::Parts& parts_;
    Normalization z_;
    std::size_t first_, end_;
    Complex *A_, *B_;
    ElementBounds bounds_;
};

}  // namespace

DirectRows::DirectRows(const Plan::Parts& parts, const Displacement& d, Wave w, unsigned threads, const Poll& poll)
    : parts_(parts),
      held_(parts.Held(threads, poll)),
      d_(d),
      wave_(w),
      waves_(2 * parts.order + 1, 2 * parts.order, d, w) {}

// The sizes the errors of z_p(kd) P_p^s(cos theta) are relative to. Each
// recurrence keeps its accuracy relative to the envelope of the solution it
// follows, not to the value, which may sit near a zero:
// - P_p^s: the largest |P_p'^s| for s <= p' <= p + 1, the envelope grown
//   so far (the values of order s grow with the degree; where they shrink,
//   as sqrt(1/p) for s = 0, this overstates the envelope a little);
// - j_p (regular wave) where it oscillates, p < kd: at least 2 kd^(-5/6),
//   above |h_p(kd)| there (about 1/kd, 1.1 kd^(-5/6) at the turning point);
//   beyond, and for an outgoing wave |Re h| + |Im h|, its own size, which
//   has no zeros.
void DirectRows::MakeSizes() {
    const int maxDegree = 2 * parts_.order + 1, maxOrder = 2 * parts_.order;
    const std::vector<Complex> z = RadialFunctions(maxDegree, d_.kd, wave_);
    const LegendreTable legendre(maxDegree, maxOrder, AngleOf(d_.theta));
    const long double oscillating = 2.0L * std::pow(d_.kd, -5.0L / 6.0L);
    std::vector<long double> radial(static_cast<std::size_t>(maxDegree) + 1);
    for (int p = 0; p <= maxDegree; ++p) {
        const Complex v = z[static_cast<std::size_t>(p)];
        radial[static_cast<std::size_t>(p)] = std::fabs(v.real()) + std::fabs(v.imag());
        if (wave_ == Wave::Regular && p < d_.kd)
            radial[static_cast<std::size_t>(p)] = std::max(radial[static_cast<std::size_t>(p)], oscillating);
    }
    sizeStride_ = static_cast<std::size_t>(maxDegree) + 1;
    sizes_.assign((static_cast<std::size_t>(maxOrder) + 1) * sizeStride_, 0.0L);
    for (int s = 0; s <= maxOrder; ++s) {
        long double envelope = 0.0L;
        for (int p = s; p <= maxDegree; ++p) {
            envelope =
                std::max({envelope, std::fabs(legendre(p, s)), std::fabs(legendre(std::min(p + 1, maxDegree), s))});
            sizes_[static_cast<std::size_t>(s) * sizeStride_ + static_cast<std::size_t>(p)] =
                radial[static_cast<std::size_t>(p)] * envelope;
        }
    }
}

DirectRows::~DirectRows() = default;

void DirectRows::Form(Normalization z, std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll,
                      ElementBounds bounds) {
    if (first >= end) return;
    Block block(parts_, z, first, end, A, B, bounds);
    const bool withBounds = Wanted(bounds);
    if (withBounds && sizes_.empty()) MakeSizes();
    const int low = DegreeOf(first), high = DegreeOf(end - 1), order = parts_.order;
    const Factorials& f = parts_.factorials;
    std::vector<long double> alpha, beta;
    unsigned sincePoll = 0;
    for (int n = 1; n <= order; ++n)
        for (int nu = n; nu <= order; ++nu) {
            // Rows of degree n hold the element and its mirror, rows of
            // degree nu the swapped two.
            const bool rowsOfN = n >= low && n <= high, rowsOfNu = n < nu && nu >= low && nu <= high;
            if (!rowsOfN && !rowsOfNu) continue;
            const std::size_t start = held_.Start(n, nu);
            const long double* at = start == HeldParts::NotHeld ? nullptr : held_.values.data() + start;
            const long double rhoSize = static_cast<long double>(2 * nu + 1) * static_cast<long double>(n * (n + 1)) /
                                        (static_cast<long double>(2 * n + 1) * static_cast<long double>(nu * (nu + 1)));
            for (int m = -n; m <= n; ++m)
                for (int mu = std::max(m, -nu); mu <= nu; ++mu) {
                    const int s = mu - m;
                    const auto countA = static_cast<std::size_t>(LastQA(n, nu, s) + 1);
                    const auto countB = static_cast<std::size_t>(LastQB(n, nu, s));
                    const long double *alphaAt = at, *betaAt = at + countA;
                    if (at != nullptr) at += countA + countB;
                    const bool swapped = n<nu, mirrored = s> 0;
                    if (!block.Wanted(m, n, nu) && !(mirrored && block.Wanted(-m, n, nu)) &&
                        !(swapped && block.Wanted(-mu, nu, n)) && !(swapped && mirrored && block.Wanted(mu, nu, n)))
                        continue;
                    if (++sincePoll == 16) {
                        sincePoll = 0;
                        poll();
                    }
                    if (alphaAt == nullptr) {
                        if (!families_) families_ = std::make_unique<correctly_rounded::FamilyWriter>(order);
                        IndexParts(*families_, m, n, mu, nu, alpha, beta);
                        alphaAt = alpha.data();
                        betaAt = beta.data();
                    }
                    const Complex* row = waves_.Row(s);
                    const Complex sumA = WeightedSum(alphaAt, countA, row, n + nu);
                    const Complex sumB = countB == 0 ? Complex{} : WeightedSum(betaAt, countB, row, n + nu - 1);
                    long double boundA = 0.0L, boundB = 0.0L;
                    if (withBounds) {
                        const long double* size = sizes_.data() + static_cast<std::size_t>(s) * sizeStride_;
                        boundA = SumBound(countA, n, nu, d_.kd, AbsoluteSum(alphaAt, countA, size, n + nu));
                        if (countB != 0)
                            boundB = SumBound(countB, n, nu, d_.kd, AbsoluteSum(betaAt, countB, size, n + nu - 1));
                    }
                    const Complex phase = waves_.Phase(s), conjugate = waves_.Phase(-s);
                    block.Put(m, n, mu, nu, Times(phase, sumA), ITimes(phase, sumB), boundA, boundB);
                    const long double sign = s % 2 == 0 ? 1.0L : -1.0L;
                    const long double K = f(n + m) * f(nu - mu) / (f(n - m) * f(nu + mu));
                    if (mirrored)
                        block.Put(-m, n, -mu, nu, Times(conjugate, sign * K * sumA),
                                  ITimes(conjugate, -sign * K * sumB), K * boundA, K * boundB);
                    if (swapped) {
                        const long double rho = ((m + n + mu + nu) % 2 == 0 ? 1.0L : -1.0L) * rhoSize;
                        block.Put(-mu, nu, -m, n, Times(phase, rho * sumA), ITimes(phase, -rho * sumB),
                                  rhoSize * boundA, rhoSize * boundB);
                        if (mirrored)
                            block.Put(mu, nu, m, n, Times(conjugate, sign * K * rho * sumA),
                                      ITimes(conjugate, sign * K * rho * sumB), K * rhoSize * boundA,
                                      K * rhoSize * boundB);
                    }
                }
        }
}

}  // namespace gaunt::translation::detail
