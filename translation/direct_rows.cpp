#include "direct_rows.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace gaunt::translation::detail {

int DegreeOf(std::size_t index) {
    // n^2 - 1 <= index <= n^2 + 2n - 1, so n = floor(sqrt(index + 1)).
    auto n = static_cast<int>(std::sqrt(static_cast<double>(index + 1)));
    while (static_cast<std::size_t>(n) * static_cast<std::size_t>(n) > index + 1) --n;
    while (static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1) <= index + 1) ++n;
    return n;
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
    Block(const Plan::Parts& parts, Normalization z, std::size_t first, std::size_t end, Complex* A, Complex* B)
        : parts_(parts), z_(z), first_(first), end_(end), A_(A), B_(B) {}

    bool Wanted(int m, int n, int nu) const {
        if (n > parts_.rowOrder || nu > parts_.columnOrder) return false;
        const auto row = static_cast<std::size_t>(MatrixIndex(n, m));
        return row >= first_ && row < end_;
    }

    void Put(int m, int n, int mu, int nu, Complex a, Complex b) {
        if (!Wanted(m, n, nu)) return;
        if (z_ != Normalization::Plain) {
            const Complex factor = parts_.normalization.FromPlain(z_, m, n, mu, nu);
            a = Times(a, factor);
            b = Times(b, factor);
        }
        const std::size_t at = (static_cast<std::size_t>(MatrixIndex(n, m)) - first_) * parts_.columns +
                               static_cast<std::size_t>(MatrixIndex(nu, mu));
        A_[at] = a;
        B_[at] = b;
    }

    const Plan::Parts& parts_;
    Normalization z_;
    std::size_t first_, end_;
    Complex *A_, *B_;
};

}  // namespace

DirectRows::DirectRows(const Plan::Parts& parts, const Displacement& d, Wave w, unsigned threads, const Poll& poll)
    : parts_(parts), held_(parts.Held(threads, poll)), waves_(2 * parts.order + 1, 2 * parts.order, d, w) {}

DirectRows::~DirectRows() = default;

void DirectRows::Form(Normalization z, std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll) {
    if (first >= end) return;
    Block block(parts_, z, first, end, A, B);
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
                    const Complex phase = waves_.Phase(s), conjugate = waves_.Phase(-s);
                    block.Put(m, n, mu, nu, Times(phase, sumA), ITimes(phase, sumB));
                    const long double sign = s % 2 == 0 ? 1.0L : -1.0L;
                    const long double K = f(n + m) * f(nu - mu) / (f(n - m) * f(nu + mu));
                    if (mirrored)
                        block.Put(-m, n, -mu, nu, Times(conjugate, sign * K * sumA),
                                  ITimes(conjugate, -sign * K * sumB));
                    if (swapped) {
                        const long double rho = ((m + n + mu + nu) % 2 == 0 ? 1.0L : -1.0L) * rhoSize;
                        block.Put(-mu, nu, -m, n, Times(phase, rho * sumA), ITimes(phase, -rho * sumB));
                        if (mirrored)
                            block.Put(mu, nu, m, n, Times(conjugate, sign * K * rho * sumA),
                                      ITimes(conjugate, sign * K * rho * sumB));
                    }
                }
        }
}

}  // namespace gaunt::translation::detail
