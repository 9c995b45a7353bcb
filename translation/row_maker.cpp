// The one walk behind every sink: rows by the q-sums or by rotation, in the
// normalisation asked for, and the product with vectors built on them.
#include "row_maker.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "certified.h"
#include "direct_rows.h"
#include "recurrence.h"
#include "rotated_translation.h"
#include "structural_zeros.h"

namespace gaunt::translation::detail {

namespace {

// The bytes a buffered block of A and B may take.
constexpr std::size_t BlockBudget = std::size_t{64} << 20;

// h_z of every wave up to `order` (normalization.h): the element of z is
// h_z(column)/h_z(row) times the orthonormal one.
std::vector<Complex> WaveFactors(const Plan::Parts& parts, Normalization z, int order) {
    std::vector<Complex> h(static_cast<std::size_t>(MatrixSize(order)));
    for (int n = 1; n <= order; ++n)
        for (int m = -n; m <= n; ++m) {
            const int at = MatrixIndex(n, m);
            h[static_cast<std::size_t>(at)] = parts.normalization.OfWave(z, at, n);
        }
    return h;
}

Complex Times(const Complex& u, const Complex& v) {
    return {u.real() * v.real() - u.imag() * v.imag(), u.real() * v.imag() + u.imag() * v.real()};
}

// The 10 value bytes of each part into a slot whose padding was cleared:
// a copy of the whole complex would carry the source's padding along.
void Put(Complex& slot, const Complex& value) {
    const long double re = value.real(), im = value.imag();
    auto* bytes = reinterpret_cast<unsigned char*>(&slot);
    std::memcpy(bytes, &re, 10);
    std::memcpy(bytes + sizeof(long double), &im, 10);
}

// The rotation's sums cancel where the q-sums have a structural zero
// (structural_zeros.h): those elements of a row are set to an exact 0, and
// so is their bound.
void ClearStructuralZeros(int n, int m, int columnOrder, Complex* b, long double* bound) {
    const auto clear = [&](int at) {
        b[at] = Complex{};
        if (bound != nullptr) bound[at] = 0.0L;
    };
    for (int nu = 1; nu <= columnOrder; ++nu)
        for (int mu = -nu; mu <= nu; ++mu)
            if (StructuralZeroOfB(n, m, nu, mu)) clear(MatrixIndex(nu, mu));
}

// Half an ulp of x in the extended type, the smaller one below a power of
// two (whose lower neighbour is nearer), the subnormal grid's at the
// bottom; 0 for x = 0, which no nonzero error leaves correctly rounded.
long double HalfUlp(long double x) {
    if (x == 0.0L) return 0.0L;
    const int e = std::max(std::ilogb(x), -16382);
    const bool power = std::fabs(x) == std::ldexp(1.0L, e);
    return std::ldexp(1.0L, e - (power ? 65 : 64));
}

// True when a value within `bound` of the exact one must be its correct
// rounding in both parts: the bound below half an ulp of each (a zero
// bound says the value is exact).
bool Decided(const Complex& v, long double bound) {
    if (!std::isfinite(v.real()) || !std::isfinite(v.imag())) return false;
    return bound == 0.0L || (bound < HalfUlp(v.real()) && bound < HalfUlp(v.imag()));
}

constexpr int DirectBelowOrder = 20;

}  // namespace

Method MethodFor(const Plan::Parts& parts, const Options& o) {
    const bool regularAboveTwenty =
        o.wave == Wave::Regular && std::max(parts.rowOrder, parts.columnOrder) > DirectBelowOrder;
    return o.method == Method::Direct || regularAboveTwenty ? Method::Direct : Method::Fast;
}

// The recurrence forms every element of the whole matrices at once in
// O(N^4); rotation costs O(N^3) a row. A block of rows takes the recurrence
// where it holds enough rows to pay for it and the orders are high enough
// for it to be the faster (measured: as fast at order 10, 1.3 times as fast
// at 16, 1.7 at 25), for outgoing waves, and only up to kd = N: beyond,
// every wave the recurrences run over oscillates and their rounding errors
// grow (measured at N = 25 and 40, kd = 1.2 N: 5e-18 of a row's norm;
// 1.5 N: 3e-16; 4 N: 3e-7), while the rotation keeps its digits. Regular
// waves keep the path MethodFor gives them. The recurrence carries no error
// bound: a request for bounds takes the rotation, which does.
namespace {
constexpr int RecurrenceFromOrder = 16;
bool ByRecurrence(const Plan::Parts& parts, const Options& o, const Displacement& d, std::size_t first,
                  std::size_t end) {
    const int order = std::min(parts.rowOrder, parts.columnOrder);
    return o.wave == Wave::Outgoing && order >= RecurrenceFromOrder && d.kd <= static_cast<long double>(order) &&
           end - first >= parts.rows / 2;
}
}  // namespace

RowMaker::RowMaker(const Plan::Parts& parts, const Displacement& d, const Options& o, const Poll& poll)
    : parts_(parts), d_(d), o_(o) {
    if (MethodFor(parts, o) == Method::Direct)
        direct_ = std::make_unique<DirectRows>(parts, d, o.wave, o.threads, poll);
}

RowMaker::~RowMaker() = default;

bool RowMaker::FormDoubles(std::size_t first, std::size_t end, DoubleComplex* A, DoubleComplex* B, const Poll& poll,
                           const std::string& where) {
    if (o_.accuracy == Accuracy::Certified || direct_ || !ByRecurrence(parts_, o_, d_, first, end)) return false;
    RecurrenceOutput out{first, end, parts_.columns};
    out.doubleA = A;
    out.doubleB = B;
    out.where = &where;
    FormByRecurrence(out, poll);
    return true;
}

// The recurrence gives orthonormal elements; other normalisations scale
// each by h(column)/h(row) as it is written.
void RowMaker::FormByRecurrence(RecurrenceOutput out, const Poll& poll) const {
    const Normalization z = o_.normalization;
    std::vector<Complex> columns, rows;
    if (z != Normalization::Orthonormal) {
        columns = WaveFactors(parts_, z, parts_.columnOrder);
        rows = WaveFactors(parts_, z, parts_.rowOrder);
        for (Complex& h : rows) h = 1.0L / h;
        out.columnFactor = columns.data();
        out.rowFactor = rows.data();
    }
    MatricesByRecurrence(parts_.rowOrder, parts_.columnOrder, d_, o_.wave, out, poll);
}

void RowMaker::Form(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll,
                    ElementBounds bounds) {
    if (o_.accuracy == Accuracy::Certified) {
        FormCertified(first, end, A, B, poll, bounds);
        return;
    }
    FormFast(first, end, A, B, poll, bounds);
}

void RowMaker::FormFast(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll,
                        ElementBounds bounds) {
    if (direct_) {
        direct_->Form(o_.normalization, first, end, A, B, poll, bounds);
        return;
    }
    FormRotated(first, end, A, B, poll, bounds);
}

// The fast values with their bounds first; only the elements whose bound
// leaves a part's rounding undecided are taken again on the certified path.
// A sum rounded in the extended type is rarely decided by its own bound
// (the bound is at least u times the sum of the terms' moduli, half an ulp
// is at most u times the value), so most elements are taken: the exact
// zeros, and values whose terms are exact, are not.
void RowMaker::FormCertified(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll,
                             ElementBounds bounds) {
    const std::size_t C = parts_.columns, count = (end - first) * C;
    std::vector<long double> ownA, ownB;
    if (bounds.a == nullptr) ownA.assign(count, 0.0L);
    if (bounds.b == nullptr) ownB.assign(count, 0.0L);
    long double* boundA = bounds.a != nullptr ? bounds.a : ownA.data();
    long double* boundB = bounds.b != nullptr ? bounds.b : ownB.data();
    try {
        FormFast(first, end, A, B, poll, {boundA, boundB});
    } catch (const OutsideExtendedRange&) {
        // A factor of the fast path left the range (an xu factorial ratio):
        // every element is taken on the certified path, which refuses only
        // the values themselves that leave it.
        std::fill(boundA, boundA + count, std::numeric_limits<long double>::infinity());
        std::fill(boundB, boundB + count, std::numeric_limits<long double>::infinity());
    }
    elements_ = count;
    recomputed_ = 0;
    for (std::size_t row = first; row < end; ++row) {
        const int n = DegreeOf(row), m = OrderOf(row);
        for (std::size_t column = 0; column < C; ++column) {
            const std::size_t at = (row - first) * C + column;
            Complex& a = A[at];
            Complex& b = B[at];
            if (Decided(a, boundA[at]) && Decided(b, boundB[at])) {
                // Exact zeros as the certified path has them: +0.
                if (boundA[at] == 0.0L) Put(a, {a.real() + 0.0L, a.imag() + 0.0L});
                if (boundB[at] == 0.0L) Put(b, {b.real() + 0.0L, b.imag() + 0.0L});
                continue;
            }
            const int nu = DegreeOf(column), mu = OrderOf(column);
            const Pair pair = CertifiedPair(m, n, mu, nu, d_, o_.wave, o_.normalization);
            Put(a, pair.A);
            Put(b, pair.B);
            boundA[at] = std::max(HalfUlp(pair.A.real()), HalfUlp(pair.A.imag()));
            boundB[at] = std::max(HalfUlp(pair.B.real()), HalfUlp(pair.B.imag()));
            ++recomputed_;
        }
        poll();
    }
}

// The rotation gives orthonormal rows; other normalisations scale each
// element by h(column)/h(row), and its bound by |h(column)/h(row)| with the
// product's own rounding (3 u of each part's size) added.
void RowMaker::FormRotated(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll,
                           ElementBounds bounds) {
    const std::size_t C = parts_.columns;
    if (!Wanted(bounds) && ByRecurrence(parts_, o_, d_, first, end)) {
        FormByRecurrence({first, end, C, A, B}, poll);
        return;
    }
    const Normalization z = o_.normalization;
    const std::vector<Complex> columns =
        z == Normalization::Orthonormal ? std::vector<Complex>{} : WaveFactors(parts_, z, parts_.columnOrder);
    const auto rowBounds = [&](std::size_t row, ElementBounds& out) {
        out.a = bounds.a == nullptr ? nullptr : bounds.a + (row - first) * C;
        out.b = bounds.b == nullptr ? nullptr : bounds.b + (row - first) * C;
    };
    const RowSink sink = [&](int row, const Complex* a, const Complex* b) {
        Complex* outA = A + (static_cast<std::size_t>(row) - first) * C;
        Complex* outB = B + (static_cast<std::size_t>(row) - first) * C;
        ElementBounds out;
        rowBounds(static_cast<std::size_t>(row), out);
        const int n = DegreeOf(static_cast<std::size_t>(row));
        if (z == Normalization::Orthonormal) {
            for (std::size_t c = 0; c < C; ++c) {
                Put(outA[c], a[c]);
                Put(outB[c], b[c]);
            }
        } else {
            const Complex inverse = 1.0L / parts_.normalization.OfWave(z, row, n);
            for (std::size_t c = 0; c < C; ++c) {
                const Complex factor = Times(columns[c], inverse);
                Put(outA[c], Times(a[c], factor));
                Put(outB[c], Times(b[c], factor));
                if (!Wanted(out)) continue;
                const long double size = std::abs(factor);
                const auto scaled = [&](long double bound, const Complex& v) {
                    return size * (bound + 3.0L * Roundoff * (std::fabs(v.real()) + std::fabs(v.imag())));
                };
                if (out.a != nullptr) out.a[c] = scaled(out.a[c], a[c]);
                if (out.b != nullptr) out.b[c] = scaled(out.b[c], b[c]);
            }
        }
        ClearStructuralZeros(n, OrderOf(static_cast<std::size_t>(row)), parts_.columnOrder, outB, out.b);
    };
    RowBoundSink boundSink;
    if (Wanted(bounds))
        boundSink = [&](int row, const long double* a, const long double* b) {
            ElementBounds out;
            rowBounds(static_cast<std::size_t>(row), out);
            if (out.a != nullptr) std::copy(a, a + C, out.a);
            if (out.b != nullptr) std::copy(b, b + C, out.b);
        };
    RowsByRotation(parts_.rowOrder, parts_.columnOrder, d_, o_.wave, static_cast<int>(first), static_cast<int>(end),
                   sink, poll, boundSink);
}

std::vector<std::pair<std::size_t, std::size_t>> RowBlocks(const Plan::Parts& parts) {
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    const std::size_t rowBytes = 2 * sizeof(Complex) * parts.columns;
    std::size_t first = 0;
    for (int n = 1; n <= parts.rowOrder; ++n) {
        const auto end = static_cast<std::size_t>(MatrixSize(n));
        const bool last = n == parts.rowOrder;
        const auto next = last ? end : static_cast<std::size_t>(MatrixSize(n + 1));
        if (last || next - first > std::max<std::size_t>(1, BlockBudget / rowBytes)) {
            blocks.emplace_back(first, end);
            first = end;
        }
    }
    return blocks;
}

std::size_t LargestRowBlock(const Plan::Parts& parts) {
    std::size_t largest = 0;
    for (const auto& [first, end] : RowBlocks(parts)) largest = std::max(largest, end - first);
    return largest;
}

namespace {

// sum_c (a_c x_c + b_c w_c), in the extended type written out.
Complex RowTimes(const Complex* a, const Complex* x, const Complex* b, const Complex* w, std::size_t count) {
    long double re = 0.0L, im = 0.0L;
    for (std::size_t c = 0; c < count; ++c) {
        re += a[c].real() * x[c].real() - a[c].imag() * x[c].imag() + b[c].real() * w[c].real() -
              b[c].imag() * w[c].imag();
        im += a[c].real() * x[c].imag() + a[c].imag() * x[c].real() + b[c].real() * w[c].imag() +
              b[c].imag() * w[c].real();
    }
    return {re, im};
}

}  // namespace

namespace {

// The rotation's product in the orthonormal normalisation: y = (1/h_row)
// T_orthonormal (h_column x).
void ApplyRotated(const Plan::Parts& parts, const Displacement& d, const Options& o, std::size_t vectors,
                  const Complex* x, Complex* y, const Poll& poll) {
    const Normalization z = o.normalization;
    if (z == Normalization::Orthonormal) {
        ApplyByRotation(parts.rowOrder, parts.columnOrder, d, o.wave, x, y, vectors, poll, Scale::Orthonormal);
        return;
    }
    const std::size_t C = parts.columns, R = parts.rows;
    const std::vector<Complex> columns = WaveFactors(parts, z, parts.columnOrder);
    std::vector<Complex> inverseRows = WaveFactors(parts, z, parts.rowOrder);
    for (Complex& h : inverseRows) h = 1.0L / h;
    std::vector<Complex> scaled(vectors * 2 * C);
    for (std::size_t k = 0; k < scaled.size(); ++k) scaled[k] = Times(x[k], columns[k % C]);
    ApplyByRotation(parts.rowOrder, parts.columnOrder, d, o.wave, scaled.data(), y, vectors, poll);
    for (std::size_t k = 0; k < vectors * 2 * R; ++k) y[k] = Times(y[k], inverseRows[k % R]);
}

}  // namespace

void ApplyOne(const Plan::Parts& parts, const Displacement& d, const Options& o, std::size_t vectors, const Complex* x,
              Complex* y, const Poll& poll) {
    if (MethodFor(parts, o) == Method::Fast) {
        ApplyRotated(parts, d, o, vectors, x, y, poll);
        return;
    }
    const std::size_t C = parts.columns, R = parts.rows;
    RowMaker maker(parts, d, o, poll);
    std::vector<Complex> A, B;
    for (const auto& [first, end] : RowBlocks(parts)) {
        A.resize((end - first) * C);
        B.resize((end - first) * C);
        maker.Form(first, end, A.data(), B.data(), poll);
        for (std::size_t v = 0; v < vectors; ++v) {
            const Complex *p = x + v * 2 * C, *q = p + C;
            Complex *pOut = y + v * 2 * R, *qOut = pOut + R;
            for (std::size_t r = first; r < end; ++r) {
                const Complex* a = A.data() + (r - first) * C;
                const Complex* b = B.data() + (r - first) * C;
                pOut[r] = RowTimes(a, p, b, q, C);
                qOut[r] = RowTimes(b, p, a, q, C);
            }
            poll();
        }
    }
}

}  // namespace gaunt::translation::detail
