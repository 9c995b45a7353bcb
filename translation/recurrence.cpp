#include "recurrence.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "checks.h"
#include "direct_rows.h"
#include "legendre.h"
#include "ladder_coefficients.h"
#include "spherical_bessel.h"
#include "structural_zeros.h"

namespace gaunt::translation::detail {

namespace {

using Real = long double;

// Row n of the scalar waves holds the orders -n-2..n+2, the outer two
// always 0, so that the neighbours (n+-1, m+-1) of every wave are at hand.
std::size_t RowStart(int n) { return static_cast<std::size_t>(n) * static_cast<std::size_t>(n + 4); }
std::size_t Slot(int n, int m) { return RowStart(n) + static_cast<std::size_t>(m + n + 2); }

// S_{nm; c mu} of one column degree c for the rows lo..hi, the column
// orders mu = -c..c side by side for each row wave.
class Slab {
public:
    // The values of the rows lo..hi: every one is written by the caller
    // except the outer two orders of each row, set to 0 here. The storage
    // is kept from one degree to the next (it never shrinks).
    void Reset(int c, int lo, int hi) {
        c_ = c;
        width_ = static_cast<std::size_t>(2 * c + 1);
        base_ = RowStart(lo);
        values_.resize(std::max(values_.size(), (RowStart(hi + 1) - base_) * width_));
        for (int n = lo; n <= hi; ++n)
            for (const int m : {-n - 2, -n - 1, n + 1, n + 2}) std::fill_n(Row(n, m), width_, Complex{});
    }
    void Reserve(std::size_t size) { values_.reserve(size); }
    int Degree() const { return c_; }
    Complex* Row(int n, int m) { return values_.data() + (Slot(n, m) - base_) * width_; }
    const Complex* Row(int n, int m) const { return values_.data() + (Slot(n, m) - base_) * width_; }
    Complex& At(int n, int m, int mu) { return Row(n, m)[mu + c_]; }
    const Complex& At(int n, int m, int mu) const { return Row(n, m)[mu + c_]; }

private:
    int c_ = 0;
    std::size_t width_ = 1, base_ = 0;
    std::vector<Complex> values_;
};

// The real weights of the vector relations for the row wave (n, m).
struct VectorWeights {
    Real root;               // sqrt(n(n+1))
    Real up, upLow, upHigh;  // S_{n+1,m}, S_{n+1,m-1} (times d-), S_{n+1,m+1} (times d+)
    Real down, downLow, downHigh;
    Real low, high;  // S_{n,m-1} (times d-), S_{n,m+1} (times d+)
};

Complex Times(Complex u, Complex v) {
    return {u.real() * v.real() - u.imag() * v.imag(), u.real() * v.imag() + u.imag() * v.real()};
}

// The 10 value bytes of each part (the caller cleared the padding).
void Put(Complex& slot, const Complex& value) {
    const long double re = value.real(), im = value.imag();
    auto* bytes = reinterpret_cast<unsigned char*>(&slot);
    std::memcpy(bytes, &re, 10);
    std::memcpy(bytes + sizeof(long double), &im, 10);
}

// The values of the largest column degree's slab up to degree `last`.
std::size_t LargestSlab(int top, int last) {
    std::size_t largest = 0;
    for (int c = 0; c <= last; ++c)
        largest = std::max(
            largest, (RowStart(top - c + 1) - RowStart(std::max(c - 1, 0))) * static_cast<std::size_t>(2 * c + 1));
    return largest;
}

class Recurrence {
public:
    Recurrence(int Nrows, int Ncols, const Displacement& d, Wave w, const RecurrenceOutput& out, const Poll& poll);
    void Run();

private:
    void Start(Slab& s) const;
    void Next(const Slab& previous, const Slab& current, Slab& next) const;
    void Transposed(const Slab& from, Slab& to) const;
    void Gather(const Slab* slabs[3], int nu, std::vector<Complex>& g) const;
    void Vectors(const Slab& previous, const Slab& current, const Slab& next);
    void Block(const std::vector<Complex>& g, int c, int nu, Complex* a, Complex* b) const;
    // zeroB: B is a structural zero there (structural_zeros.h).
    void Write(std::size_t row, std::size_t column, Complex a, Complex b, bool zeroB) const;

    int nRows_, nCols_, rMax_, last_, top_;
    Displacement d_;
    Wave w_;
    RecurrenceOutput out_;
    const Poll& poll_;
    Real dz_;
    Complex dMinus_, dPlus_;                                                   // d_x - i d_y, d_x + i d_y
    std::vector<Real> axial_, sectoralUp_, sectoralDown_, antiUp_, antiDown_;  // per row slot
    std::vector<VectorWeights> weights_;
    std::vector<Complex> gathered_;         // the scalars of one column degree (Gather)
    std::vector<Complex> blockA_, blockB_;  // the vector elements of one pair of degrees
};

Recurrence::Recurrence(int Nrows, int Ncols, const Displacement& d, Wave w, const RecurrenceOutput& out,
                       const Poll& poll)
    : nRows_(Nrows), nCols_(Ncols), rMax_(std::max(Nrows, Ncols)), d_(d), w_(w), out_(out), poll_(poll) {
    // The rows a column degree needs reach one below and top - c above; top
    // is that of the whole matrices, so that any range of rows has the
    // values the whole has (the radial functions depend on the top order).
    top_ = rMax_ + 1 + std::min(Nrows, Ncols);
    last_ = std::min({Nrows, Ncols, DegreeOf(out.endRow - 1)});
    const Angle angle = AngleOf(d.theta);
    dz_ = d.kd * angle.cos;
    const Real transverse = d.kd * angle.sin;
    dPlus_ = {transverse * std::cos(d.phi), transverse * std::sin(d.phi)};
    dMinus_ = std::conj(dPlus_);

    const std::size_t slots = RowStart(top_ + 1);
    axial_.assign(slots, 0.0L);
    sectoralUp_.assign(slots, 0.0L);
    sectoralDown_.assign(slots, 0.0L);
    antiUp_.assign(slots, 0.0L);
    antiDown_.assign(slots, 0.0L);
    for (int n = 0; n <= top_; ++n)
        for (int m = -n; m <= n; ++m) {
            const std::size_t at = Slot(n, m);
            axial_[at] = Axial(n, m);
            sectoralUp_[at] = Lower(n + 1, m - 1);
            sectoralDown_[at] = Raise(n - 1, m - 1);
            antiUp_[at] = Lower(n + 1, -m - 1);
            antiDown_[at] = Raise(n - 1, -m - 1);
        }
    weights_.assign(RowStart(rMax_ + 1), VectorWeights{});
    for (int n = 1; n <= rMax_; ++n)
        for (int m = -n; m <= n; ++m) {
            const auto N = static_cast<Real>(n);
            VectorWeights& v = weights_[Slot(n, m)];
            v.root = std::sqrt(N * (N + 1.0L));
            v.up = dz_ * Axial(n, m) / (N + 1.0L);
            v.upLow = 0.5L * Lower(n + 1, m - 1) / (N + 1.0L);
            v.upHigh = 0.5L * Lower(n + 1, -m - 1) / (N + 1.0L);
            v.down = dz_ * Axial(n - 1, m) / N;
            v.downLow = 0.5L * Raise(n - 1, m - 1) / N;
            v.downHigh = 0.5L * Raise(n - 1, -m - 1) / N;
            v.low = 0.5L * RootOf(static_cast<long long>(n + m) * (n - m + 1));
            v.high = 0.5L * RootOf(static_cast<long long>(n - m) * (n + m + 1));
        }
}

// S_{nm,00} = sqrt(4 pi) (-1)^n z_n conj Y_n^m(d): with the normalised
// Legendre functions q_n^k = sqrt((n-k)!/(n+k)!) P_n^k (k = |m|),
// sqrt(2n+1) q_n^k e^{-i m phi}, times (-1)^k for m < 0.
void Recurrence::Start(Slab& s) const {
    const std::vector<Complex> z = RadialFunctions(top_, d_.kd, w_);
    const LegendreTable legendre(top_, top_, AngleOf(d_.theta));
    Real diagonalRatio = 1.0L;  // (0)!/(2k)!
    for (int k = 0; k <= top_; ++k) {
        if (k > 0) diagonalRatio /= static_cast<Real>(2 * k - 1) * static_cast<Real>(2 * k);
        const Complex phase{std::cos(k * d_.phi), -std::sin(k * d_.phi)};  // e^{-i k phi}
        Real ratio = diagonalRatio;                                        // (n-k)!/(n+k)!
        for (int n = k; n <= top_; ++n) {
            if (n > k) ratio *= static_cast<Real>(n - k) / static_cast<Real>(n + k);
            const Real size = std::sqrt(static_cast<Real>(2 * n + 1) * ratio) * legendre(n, k);
            const Complex radial = (n % 2 == 0 ? size : -size) * z[static_cast<std::size_t>(n)];
            s.At(n, k, 0) = Times(radial, phase);
            if (k > 0) s.At(n, -k, 0) = (k % 2 == 0 ? 1.0L : -1.0L) * Times(radial, std::conj(phase));
        }
        poll_();
    }
}

// Column degree c + 1 from c and c - 1, rows c + 1 and up.
void Recurrence::Next(const Slab& previous, const Slab& current, Slab& next) const {
    const int c = current.Degree();
    const int hi = top_ - (c + 1);
    std::vector<Real> back(static_cast<std::size_t>(2 * c + 1)), inverse(static_cast<std::size_t>(2 * c + 1));
    for (int mu = -c; mu <= c; ++mu) {
        back[static_cast<std::size_t>(mu + c)] = Axial(c - 1, mu);
        inverse[static_cast<std::size_t>(mu + c)] = 1.0L / Axial(c, mu);
    }
    const Real sectoral = 1.0L / Raise(c, c);
    const auto width = static_cast<std::size_t>(2 * c + 1);
    for (int n = c + 1; n <= hi; ++n) {
        for (int m = -n; m <= n; ++m) {
            const std::size_t at = Slot(n, m);
            const Complex* above = current.Row(n + 1, m);
            const Complex* below = current.Row(n - 1, m);
            Complex* out = next.Row(n, m) + 1;  // column order -c
            const Real up = axial_[at], down = n >= 1 ? Axial(n - 1, m) : 0.0L;
            // One pass, each value stored once (an extended value read back
            // right after its store waits for it). The orders +-c have no
            // column degree c - 1.
            const std::size_t end = width - 1;
            out[0] = (down * below[0] - up * above[0]) * inverse[0];
            if (c >= 1) {
                const Complex* before = previous.Row(n, m) - 1;  // column order -c
                for (std::size_t i = 1; i < end; ++i)
                    out[i] = (down * below[i] - up * above[i] + back[i] * before[i]) * inverse[i];
                out[end] = (down * below[end] - up * above[end]) * inverse[end];
            }
            next.At(n, m, c + 1) =
                (sectoralUp_[at] * current.At(n + 1, m - 1, c) + sectoralDown_[at] * current.At(n - 1, m - 1, c)) *
                sectoral;
            next.At(n, m, -c - 1) =
                (antiUp_[at] * current.At(n + 1, m + 1, -c) + antiDown_[at] * current.At(n - 1, m + 1, -c)) * sectoral;
            poll_();  // a row wave's 2c + 3 values take microseconds, a row degree at N = 214 some 10 ms
        }
    }
}

// Row c - 1 of `to` (column degree c) from row c of `from` (degree c - 1):
// S_{c-1,m; c,mu} = -(-1)^(m+mu) S_{c,-mu; c-1,-m}.
void Recurrence::Transposed(const Slab& from, Slab& to) const {
    const int c = to.Degree(), n = c - 1;
    for (int m = -n; m <= n; ++m)
        for (int mu = -c; mu <= c; ++mu) {
            const Complex value = from.At(c, -mu, -m);
            to.At(n, m, mu) = (m + mu) % 2 == 0 ? -value : value;
        }
}

// The scalars S_{c' m'; nu mu} of the rows c' = c-1, c, c+1 (all m', the
// outer ones 0) and the columns of degree nu, by the transposition from the
// slabs of column degrees c - 1, c, c + 1: g[((c'-c+1)(2c+5) + m'+c+2)(2nu+1) + mu+nu].
void Recurrence::Gather(const Slab* slabs[3], int nu, std::vector<Complex>& g) const {
    const int c = slabs[1]->Degree();
    const auto width = static_cast<std::size_t>(2 * nu + 1), orders = static_cast<std::size_t>(2 * c + 5);
    g.assign(3 * orders * width, Complex{});
    for (int k = 0; k < 3; ++k) {
        const Slab& slab = *slabs[k];
        const int row = c - 1 + k;
        if (row < 0) continue;
        for (int m = -row; m <= row; ++m) {
            Complex* out =
                g.data() + (static_cast<std::size_t>(k) * orders + static_cast<std::size_t>(m + c + 2)) * width;
            for (int mu = -nu; mu <= nu; ++mu) {
                const Complex value = slab.At(nu, -mu, -m);
                out[mu + nu] = (row + nu + m + mu) % 2 == 0 ? value : -value;
            }
        }
    }
}

// A and B of the row degree c and column degree nu >= c, from the gathered
// scalars: a[(m + c)(2nu + 1) + mu + nu]. Formed on the side of the lower
// row degree, where the row's neighbours are of a size with it: on the
// other side, for outgoing waves of degree far above kd, the neighbours
// n +- 1 are far larger and cancel.
void Recurrence::Block(const std::vector<Complex>& g, int c, int nu, Complex* a, Complex* b) const {
    const auto width = static_cast<std::size_t>(2 * nu + 1), orders = static_cast<std::size_t>(2 * c + 5);
    const auto row = [&](int k, int m) {
        return g.data() + (static_cast<std::size_t>(k) * orders + static_cast<std::size_t>(m + c + 2)) * width;
    };
    const Real rootColumn = weights_[Slot(nu, 0)].root;
    for (int m = -c; m <= c; ++m) {
        const VectorWeights& v = weights_[Slot(c, m)];
        const Complex *s0 = row(1, m), *low = row(1, m - 1), *high = row(1, m + 1);
        const Complex *up = row(2, m), *upLow = row(2, m - 1), *upHigh = row(2, m + 1);
        const Complex *down = row(0, m), *downLow = row(0, m - 1), *downHigh = row(0, m + 1);
        const Real ratio = v.root / rootColumn, scale = 1.0L / (v.root * rootColumn), axial = dz_ * m;
        Complex* outA = a + static_cast<std::size_t>(m + c) * width;
        Complex* outB = b + static_cast<std::size_t>(m + c) * width;
        for (std::size_t i = 0; i < width; ++i) {
            const Complex minusPart = v.downLow * downLow[i] - v.upLow * upLow[i];
            const Complex plusPart = v.upHigh * upHigh[i] - v.downHigh * downHigh[i];
            const Complex sumA =
                s0[i] + v.up * up[i] + v.down * down[i] + Times(dMinus_, minusPart) + Times(dPlus_, plusPart);
            const Complex sumB = axial * s0[i] - Times(dMinus_, v.low * low[i]) - Times(dPlus_, v.high * high[i]);
            outA[i] = ratio * sumA;
            outB[i] = {-scale * sumB.imag(), scale * sumB.real()};
        }
        poll_();
    }
}

void Recurrence::Write(std::size_t row, std::size_t column, Complex a, Complex b, bool zeroB) const {
    if (out_.rowFactor != nullptr) {
        const Complex factor = Times(out_.columnFactor[column], out_.rowFactor[row]);
        a = Times(a, factor);
        b = Times(b, factor);
    }
    if (zeroB) b = Complex{};
    const std::size_t at = (row - out_.firstRow) * out_.columns + column;
    if (out_.doubleA != nullptr) {
        out_.doubleA[at] = ElementToDouble(a, 'A', row, column, *out_.where);
        out_.doubleB[at] = ElementToDouble(b, 'B', row, column, *out_.where);
        return;
    }
    Put(out_.A[at], a);
    Put(out_.B[at], b);
}

// The vector elements whose lower degree is c: rows of degree c where they
// are, rows of the higher degree nu by transposition.
void Recurrence::Vectors(const Slab& previous, const Slab& current, const Slab& next) {
    const int c = current.Degree();
    const auto inRange = [&](std::size_t row) { return row >= out_.firstRow && row < out_.endRow; };
    const auto index = [](int n, int m) { return static_cast<std::size_t>(n * (n + 1) + m - 1); };
    // Whether the rows of degree l meet the rows asked for.
    const auto meets = [&](int l) { return index(l, -l) < out_.endRow && index(l, l) >= out_.firstRow; };
    const Slab* slabs[3] = {&previous, &current, &next};
    const bool directRows = c <= nRows_ && meets(c);
    for (int nu = c; nu <= rMax_; ++nu) {
        const bool direct = directRows && nu <= nCols_;
        const bool transposed = nu > c && nu <= nRows_ && c <= nCols_ && meets(nu);
        if (!direct && !transposed) continue;
        const auto width = static_cast<std::size_t>(2 * nu + 1);
        Gather(slabs, nu, gathered_);
        blockA_.resize(static_cast<std::size_t>(2 * c + 1) * width);
        blockB_.resize(blockA_.size());
        Block(gathered_, c, nu, blockA_.data(), blockB_.data());
        if (direct)
            for (int m = -c; m <= c; ++m) {
                if (!inRange(index(c, m))) continue;
                const std::size_t from = static_cast<std::size_t>(m + c) * width;
                for (int mu = -nu; mu <= nu; ++mu)
                    Write(index(c, m), index(nu, mu), blockA_[from + static_cast<std::size_t>(mu + nu)],
                          blockB_[from + static_cast<std::size_t>(mu + nu)], StructuralZeroOfB(c, m, nu, mu));
            }
        if (transposed)
            for (int mu = -nu; mu <= nu; ++mu) {
                const std::size_t row = index(nu, -mu);
                if (!inRange(row)) continue;
                for (int m = c; m >= -c; --m) {
                    const std::size_t at = static_cast<std::size_t>(m + c) * width + static_cast<std::size_t>(mu + nu);
                    const bool even = (nu + c + m + mu) % 2 == 0;
                    Write(row, index(c, -m), even ? blockA_[at] : -blockA_[at], even ? -blockB_[at] : blockB_[at],
                          StructuralZeroOfB(nu, -mu, c, -m));
                }
            }
        poll_();
    }
}

void Recurrence::Run() {
    // The largest degree's values, held by all three from the start so that
    // no degree allocates (and faults in) fresh pages.
    const std::size_t largest = LargestSlab(top_, last_ + 1);
    Slab previous, current, next;
    for (Slab* s : {&previous, &current, &next}) s->Reserve(largest);
    current.Reset(0, 0, top_);
    Start(current);
    // The vector elements of lower degree c need the column degrees c - 1,
    // c and c + 1 (the last rows Rmax of degree last + 1 are in its band).
    for (int c = 0; c <= last_; ++c) {
        next.Reset(c + 1, c, top_ - (c + 1));
        Transposed(current, next);
        Next(previous, current, next);
        if (c >= 1) Vectors(previous, current, next);
        std::swap(previous, current);
        std::swap(current, next);
    }
}

}  // namespace

std::uint64_t RecurrenceWorkingBytes(int Nrows, int Ncols) {
    const int rMax = std::max(Nrows, Ncols), last = std::min(Nrows, Ncols), top = rMax + 1 + last;
    const std::uint64_t slabs = 3 * static_cast<std::uint64_t>(LargestSlab(top, last + 1)) * sizeof(Complex);
    const auto rows = static_cast<std::uint64_t>(top + 1);
    // Radial and Legendre tables, the coefficients of every row wave, one
    // pair of degrees' gathered scalars and vector elements.
    const std::uint64_t pair = static_cast<std::uint64_t>(2 * rMax + 1) * (2 * last + 5);
    const std::uint64_t tables = rows * rows * sizeof(long double) + RowStart(top + 1) * 5 * sizeof(long double) +
                                 RowStart(rMax + 1) * sizeof(VectorWeights) + 5 * pair * sizeof(Complex);
    return slabs + tables;
}

void MatricesByRecurrence(int Nrows, int Ncols, const Displacement& d, Wave w, const RecurrenceOutput& out,
                          const Poll& poll) {
    if (out.endRow <= out.firstRow) return;
    Recurrence(Nrows, Ncols, d, w, out, poll).Run();
}

}  // namespace gaunt::translation::detail
