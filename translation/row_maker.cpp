#include "row_maker.h"

#include <algorithm>
#include <cstring>

#include "direct_rows.h"
#include "rotated_translation.h"
#include "wave_table.h"

namespace gaunt::translation::detail {

namespace {

// The bytes a buffered block of A and B may take.
constexpr std::size_t BlockBudget = std::size_t{64} << 20;

}  // namespace

namespace {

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

}  // namespace

RowMaker::RowMaker(const Plan::Parts& parts, const Displacement& d, const Options& o) : parts_(parts), d_(d), o_(o) {
    if (o.method == Method::Direct) direct_ = std::make_unique<DirectRows>(parts, d, o.wave, o.threads);
}

RowMaker::~RowMaker() = default;

void RowMaker::Form(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll) {
    if (direct_) {
        direct_->Form(o_.normalization, first, end, A, B, poll);
        return;
    }
    FormRotated(first, end, A, B, poll);
}

// The rotation gives orthonormal rows; other normalisations scale each
// element by h(column)/h(row). Only rows of order m >= 0 are rotated: in the
// orthonormal normalisation the mirror image of an element is
//   A(-m, n, -mu, nu) = (-1)^s e^{-2is phi} A(m, n, mu, nu),  B the same with
// the opposite sign, s = mu - m (index_parts.h's mirror, whose factorial
// ratio K the gammas cancel), which halves the work of whole matrices.
void RowMaker::FormRotated(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll) {
    const std::size_t C = parts_.columns;
    const Normalization z = o_.normalization;
    const int columnOrder = parts_.columnOrder, top = parts_.rowOrder + columnOrder;
    std::vector<Complex> columns = WaveFactors(parts_, Normalization::Orthonormal, columnOrder);
    if (z != Normalization::Orthonormal) columns = WaveFactors(parts_, z, columnOrder);
    std::vector<Complex> mirror(2 * static_cast<std::size_t>(top) + 1);
    for (int s = -top; s <= top; ++s)
        mirror[static_cast<std::size_t>(s + top)] = (s % 2 == 0 ? 1.0L : -1.0L) * UnitPhase(-2 * s, d_.phi);
    // The rotated row of order m >= 0 (orthonormal values a, b) into the
    // caller's row `row`: itself, or mirrored into the row of order -m.
    const auto store = [&](std::size_t row, int m, const Complex* a, const Complex* b, bool mirrored) {
        Complex* outA = A + (row - first) * C;
        Complex* outB = B + (row - first) * C;
        const int n = DegreeOf(row);
        const Complex inverse = z == Normalization::Orthonormal
                                    ? Complex{1.0L, 0.0L}
                                    : 1.0L / parts_.normalization.OfWave(z, static_cast<int>(row), n);
        for (int nu = 1; nu <= columnOrder; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) {
                const auto from = static_cast<std::size_t>(MatrixIndex(nu, mu));
                Complex valueA = a[from], valueB = b[from];
                std::size_t to = from;
                if (mirrored) {
                    to = static_cast<std::size_t>(MatrixIndex(nu, -mu));
                    const Complex phase = mirror[static_cast<std::size_t>(mu - m + top)];  // s of the source element
                    valueA = Times(valueA, phase);
                    valueB = -Times(valueB, phase);
                }
                if (z != Normalization::Orthonormal) {
                    const Complex factor = Times(columns[to], inverse);
                    valueA = Times(valueA, factor);
                    valueB = Times(valueB, factor);
                }
                Put(outA[to], valueA);
                Put(outB[to], valueB);
            }
    };
    for (int n = DegreeOf(first), last = DegreeOf(end - 1); n <= last; ++n) {
        const auto rowOf = [n](int m) { return static_cast<std::size_t>(MatrixIndex(n, m)); };
        // The orders of degree n asked for, and the orders m >= 0 behind them.
        const int low =
                      std::max(-n, static_cast<int>(static_cast<long long>(first) - static_cast<long long>(rowOf(0)))),
                  high =
                      std::min(n, static_cast<int>(static_cast<long long>(end) - 1 - static_cast<long long>(rowOf(0))));
        const int from = low <= 0 && high >= 0 ? 0 : std::min(std::abs(low), std::abs(high));
        const int to = std::max(std::abs(low), std::abs(high));
        const RowSink sink = [&](int row, const Complex* a, const Complex* b) {
            const int m = row - static_cast<int>(rowOf(0));
            if (m >= low && m <= high) store(static_cast<std::size_t>(row), m, a, b, false);
            if (m > 0 && -m >= low && -m <= high) store(rowOf(-m), m, a, b, true);
        };
        RowsByRotation(parts_.rowOrder, columnOrder, d_, o_.wave, static_cast<int>(rowOf(from)),
                       static_cast<int>(rowOf(to)) + 1, sink, poll);
    }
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
        ApplyByRotation(parts.rowOrder, parts.columnOrder, d, o.wave, x, y, vectors, poll);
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
    if (o.method == Method::Fast) {
        ApplyRotated(parts, d, o, vectors, x, y, poll);
        return;
    }
    const std::size_t C = parts.columns, R = parts.rows;
    RowMaker maker(parts, d, o);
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
