#include "row_maker.h"

#include <algorithm>

#include "direct_rows.h"

namespace gaunt::translation::detail {

namespace {

// The bytes a buffered block of A and B may take.
constexpr std::size_t BlockBudget = std::size_t{64} << 20;

}  // namespace

RowMaker::RowMaker(const Plan::Parts& parts, const Displacement& d, const Options& o) : parts_(parts), d_(d), o_(o) {
    // The rotation is not built into this library yet: both methods walk
    // the q-sums.
    direct_ = std::make_unique<DirectRows>(parts, d, o.wave, o.threads);
}

RowMaker::~RowMaker() = default;

void RowMaker::Form(std::size_t first, std::size_t end, Complex* A, Complex* B, const Poll& poll) {
    direct_->Form(o_.normalization, first, end, A, B, poll);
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

void ApplyOne(const Plan::Parts& parts, const Displacement& d, const Options& o, std::size_t vectors,
              const Complex* x, Complex* y, const Poll& poll) {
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
