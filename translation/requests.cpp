// The three sinks of the walk: whole matrices straight into the caller's
// memory, a block of rows, and the product with coefficient vectors; each
// in the extended type and in double, refused up front where the machine
// lacks the memory, stoppable, many displacements on several threads.
#include <gaunt/translation/translation.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <cstring>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "checks.h"
#include "direct_rows.h"
#include "row_maker.h"
#include "stop_poll.h"

namespace gaunt::translation {

namespace {

// Names a displacement in refusals by its position in the caller's list; RowsOf has only one and
// passes 0.
std::string Where(std::size_t i, const Displacement& d) {
    return "translation " + std::to_string(i) + " (kd, theta, phi) = (" + detail::ValueText(d.kd) + ", " +
           detail::ValueText(d.theta) + ", " + detail::ValueText(d.phi) + ")";
}

// The wave (n, m) at `index`, as text "n, m".

// Certified elements are each correctly rounded; a product of them is not,
// so apply takes the fast accuracy only.
void CheckApplyRequest(const Options& o) {
    // ApplyOf calls this before its other checks, so a certified request is refused before y is
    // touched.
    if (o.accuracy == Accuracy::Certified)
        throw Unsupported(
            "accuracy certified: a product with coefficient vectors carries the rounding of its sums, so it "
            "cannot be certified; ask for the certified matrices or rows, or for accuracy fast");
}

// Goes through the whole list before any thread starts, so one refused displacement, even the
// last, stops the request while the output is still unwritten.
void CheckDisplacements(std::span<const Displacement> ds) {
    for (const Displacement& d : ds) detail::CheckDisplacement(d);
}

// Counts elements, not bytes. A buffer longer than needed passes, and what lies beyond the needed
// length is left as it was.
template <class T>
void CheckLength(std::span<T> buffer, std::uint64_t needed, const char* name) {
    if (buffer.size() < needed)
        throw std::invalid_argument(std::string(name) + " holds " + std::to_string(buffer.size()) +
                                    " elements, the request writes " + std::to_string(needed));
}

// The largest bound among rows' elements relative to the 2-norm of their
// row of A and B, gathered block by block (0 where nothing was asked).
class BoundReport {
public:
    // The order of calls for each block is Room, then the forming of the rows, then Take. Room
    // clears the bounds of the block before, so they must have been taken by then.
    explicit BoundReport(bool wanted) : wanted_(wanted) {}
    bool Wanted() const { return wanted_; }
    // Room for `elements` bounds of A and of B.
    detail::ElementBounds Room(std::size_t elements) {
        // Empty pointers tell the maker that no bounds are wanted.
        if (!wanted_) return {};
        // Assigning zeros again, rather than only resizing, keeps the bounds of an earlier block
        // out of this one. It may also move the storage, so pointers from an earlier call to Room
        // are dead.
        a_.assign(elements, 0.0L);
        b_.assign(elements, 0.0L);
        return {a_.data(), b_.data()};
    }
    // The rows just formed into A and B (bounds in the room).
    template <class Value>
    void Take(const Value* A, const Value* B, std::size_t rows, std::size_t columns) {
        // FormDoubles calls Take whether or not a report is wanted; without this return the empty
        // a_ and b_ would be indexed.
        if (!wanted_) return;
        for (std::size_t r = 0; r < rows; ++r) {
            const std::size_t at = r * columns;
            long double bound = 0.0L, scale = 0.0L;
            for (std::size_t c = at; c < at + columns; ++c) {
                // A and B share one bound and one scale, so the row counts as a single vector of 2
                // * columns elements.
                bound = std::max({bound, a_[c], b_[c]});
                scale = std::max({scale, Size(A[c]), Size(B[c])});
            }
            // A row whose bounds are all zero adds nothing. This also keeps a row of exact zeros
            // from reaching the infinity below.
            if (bound == 0.0L) continue;
            long double sum = 0.0L;  // of squares scaled by the largest part, which cannot overflow
            for (std::size_t c = at; c < at + columns; ++c)
                for (const auto& v : {A[c], B[c]}) {
                    // With a row of zeros but a nonzero bound these are 0/0, hence NaN; the choice
                    // below then takes infinity and does not read the sum.
                    const long double re = static_cast<long double>(v.real()) / scale,
                                      im = static_cast<long double>(v.imag()) / scale;
                    sum += re * re + im * im;
                }
            // Dividing by scale and then by the root of the scaled sum equals dividing by the
            // 2-norm. For a row holding just 3 and 4i the scale is 4, the sum 0.5625 + 1 = 1.5625
            // and its root 1.25, so the bound is divided by 4 * 1.25 = 5. A nonzero bound on a row
            // of norm zero has no finite ratio and counts as infinite.
            largest_ = std::max(largest_, scale == 0.0L ? std::numeric_limits<long double>::infinity()
                                                        : bound / scale / std::sqrt(sum));
        }
    }
    long double Largest() const { return largest_; }

private:
    template <class Value>
    static long double Size(const Value& v) {
        // The larger part rather than the modulus needs no squares. Scaled by the largest of
        // these, each part is at most 1 in size, so the sum in Take stays at or below 4 * columns.
        return std::max(std::fabs(static_cast<long double>(v.real())), std::fabs(static_cast<long double>(v.imag())));
    }
    bool wanted_;
    std::vector<long double> a_, b_;
    long double largest_ = 0.0L;
};

// Zeros (the padding bytes of each long double included) then rows
// [first, end) formed in place; with a report, block by block.
void FormInPlace(const Plan::Parts& parts, detail::RowMaker& maker, std::size_t first, std::size_t end,
                 std::size_t columns, Complex* A, Complex* B, const detail::Poll& poll, BoundReport& report) {
    const std::size_t elements = (end - first) * columns;
    if (elements == 0) return;  // no rows: the caller's buffers may be empty, even null
    // Clearing has to come before the forming: the recurrence writes only the 10 value bytes of
    // each part, so the padding keeps the zeros set here.
    std::memset(static_cast<void*>(A), 0, elements * sizeof(Complex));
    std::memset(static_cast<void*>(B), 0, elements * sizeof(Complex));
    if (!report.Wanted()) {
        maker.Form(first, end, A, B, poll);
        return;
    }
    // Each block is cut down to the rows asked for. With rows [10, 50) wanted, a block [0, 30)
    // gives [10, 30) and a block [30, 60) gives [30, 50); blocks wholly outside are skipped.
    for (const auto& [blockFirst, blockEnd] : detail::RowBlocks(parts)) {
        const std::size_t from = std::max(first, blockFirst), to = std::min(end, blockEnd);
        if (from >= to) continue;
        // The buffers begin at row `first`, not at row 0: for from = 30, first = 10 and 8 columns
        // the block starts at element 160.
        Complex *a = A + (from - first) * columns, *b = B + (from - first) * columns;
        maker.Form(from, to, a, b, poll, report.Room((to - from) * columns));
        report.Take(a, b, to - from, columns);
    }
}

// Zeros the 6 padding bytes of each part's 16-byte slot, as the caller's
// copies and comparisons of whole slots expect.
void ClearPadding(Complex* values, std::size_t count) {
    // Relies on long doubles of 10 value bytes at the start of a 16-byte slot. Each complex value
    // has two slots, hence 2 * count: k = 3, the imaginary part of the second value, clears bytes
    // 58 to 63.
    auto* bytes = reinterpret_cast<unsigned char*>(values);
    for (std::size_t k = 0; k < 2 * count; ++k) std::memset(bytes + k * sizeof(long double) + 10, 0, 6);
}

// The double of each element, refused with the element named.
void ToDoubles(const Complex* from, DoubleComplex* to, std::size_t count,
               const std::function<std::string(std::size_t)>& name) {
    for (std::size_t k = 0; k < count; ++k) {
        // The name is built only when a conversion fails, so the usual path makes no strings. The
        // same exception type is thrown again, and the elements before k have been written by
        // then.
        try {
            to[k] = ToDouble(from[k]);
        } catch (const OutsideDoubleRange& e) { throw OutsideDoubleRange(name(k) + ": " + e.what()); }
    }
}

// Rows [first, end) in double: whole by the recurrence where it serves them,
// else block by block.
void FormDoubles(const Plan::Parts& parts, detail::RowMaker& maker, std::size_t first, std::size_t end,
                 DoubleComplex* A, DoubleComplex* B, const detail::Poll& poll, const std::string& where,
                 BoundReport& report) {
    const std::size_t C = parts.columns;
    // The direct path has no place for bounds, so a wanted report goes by blocks. A return of
    // false means that the rows are still to be formed below.
    if (!report.Wanted() && maker.FormDoubles(first, end, A, B, poll, where)) return;
    // Extended scratch for one block at a time, so the memory beside the caller's doubles is that
    // of the largest block, not of all the rows.
    std::vector<Complex> a, b;
    for (const auto& [blockFirst, blockEnd] : detail::RowBlocks(parts)) {
        const std::size_t from = std::max(first, blockFirst), to = std::min(end, blockEnd);
        if (from >= to) continue;
        a.resize((to - from) * C);
        b.resize((to - from) * C);
        maker.Form(from, to, a.data(), b.data(), poll, report.Room(a.size()));
        // The report is taken from the extended values, before they are narrowed; the rounding to
        // double is not part of it.
        report.Take(a.data(), b.data(), to - from, C);
        const std::size_t at = (from - first) * C;
        // The element's place is recovered for the refusal, with the row counted in the whole
        // matrix: for C = 8, from = 30 and k = 19 it is row 32, column 3.
        for (std::size_t k = 0; k < a.size(); ++k)
            A[at + k] = detail::ElementToDouble(a[k], 'A', from + k / C, k % C, where);
        for (std::size_t k = 0; k < b.size(); ++k)
            B[at + k] = detail::ElementToDouble(b[k], 'B', from + k / C, k % C, where);
    }
}

// largestBound: one per displacement, or empty for no report.
template <class Value>
void MatricesOf(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::span<Value> A,
                std::span<Value> B, std::span<long double> largestBound) {
    CheckDisplacements(ds);
    const Plan::Parts& parts = plan.parts();
    // Widened before the multiplication, so that the product is formed in 64 bits.
    const std::uint64_t each = static_cast<std::uint64_t>(parts.rows) * parts.columns;
    CheckLength(A, each * ds.size(), "A");
    CheckLength(B, each * ds.size(), "B");
    // A null span means that no report was asked for. The public overloads that take a report
    // refuse null unless the list of displacements is empty, so a forgotten buffer cannot pass for
    // this case.
    const bool reported = largestBound.data() != nullptr;
    if (reported) CheckLength(largestBound, ds.size(), "largestBound");
    detail::RequireMemory(plan, Sink::Matrices, ds.size(), 0, o);
    detail::StopSignal signal(o.stopRequested);
    // Displacement i writes only elements [i * each, (i + 1) * each) of A and B and its own
    // largestBound entry. The maker and the report hold state and are made afresh for each i, so
    // threads share neither.
    detail::RunParallel(ds.size(), detail::ThreadsFor(o.threads, ds.size()), signal, [&](std::size_t i) {
        const detail::Poll poll = signal.AsFunction();
        detail::RowMaker maker(parts, ds[i], o, poll);
        BoundReport report(reported);
        if constexpr (std::is_same_v<Value, Complex>)
            FormInPlace(parts, maker, 0, parts.rows, parts.columns, A.data() + i * each, B.data() + i * each, poll,
                        report);
        else
            FormDoubles(parts, maker, 0, parts.rows, A.data() + i * each, B.data() + i * each, poll, Where(i, ds[i]),
                        report);
        // Written once all rows are formed: if forming throws, this entry keeps its old value.
        if (reported) largestBound[i] = report.Largest();
    });
}

// largestBound: where the report goes, or null for none.
template <class Value>
void RowsOf(const Plan& plan, const Displacement& d, const Options& o, std::size_t first, std::size_t end,
            std::span<Value> A, std::span<Value> B, long double* largestBound) {
    detail::CheckDisplacement(d);
    const Plan::Parts& parts = plan.parts();
    // An empty range is allowed, even at first = end = rows. Refusing first > end also keeps the
    // unsigned end - first below from wrapping round.
    if (first > end || end > parts.rows)
        throw IndexOutOfRange("rows " + std::to_string(first) + ".." + std::to_string(end) +
                              " of a translation: the rows run from 0 to at most " + std::to_string(parts.rows));
    CheckLength(A, (end - first) * parts.columns, "A");
    CheckLength(B, (end - first) * parts.columns, "B");
    detail::RequireMemory(plan, Sink::Rows, 1, end - first, o);
    detail::StopSignal signal(o.stopRequested);
    const detail::Poll poll = signal.AsFunction();
    // Polled once before the maker is set up, so that a stop already requested is seen before that
    // work, and even for an empty range.
    poll();
    detail::RowMaker maker(parts, d, o, poll);
    BoundReport report(largestBound != nullptr);
    if constexpr (std::is_same_v<Value, Complex>)
        FormInPlace(parts, maker, first, end, parts.columns, A.data(), B.data(), poll, report);
    else
        FormDoubles(parts, maker, first, end, A.data(), B.data(), poll, Where(0, d), report);
    if (largestBound != nullptr) *largestBound = report.Largest();
}

template <class Value>
void ApplyOf(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::size_t vectors,
             std::span<const Value> x, std::span<Value> y) {
    CheckApplyRequest(o);
    CheckDisplacements(ds);
    const Plan::Parts& parts = plan.parts();
    // The factor 2 is for the two halves of each vector, p then q. Vectors follow one another
    // within a displacement, and displacements after that: with 8 columns and 3 vectors, in = 48
    // and the input of displacement 1 starts at x[48].
    const std::uint64_t in = 2 * static_cast<std::uint64_t>(parts.columns) * vectors,
                        out = 2 * static_cast<std::uint64_t>(parts.rows) * vectors;
    CheckLength(x, in * ds.size(), "x");
    CheckLength(y, out * ds.size(), "y");
    detail::RequireMemory(plan, Sink::Apply, ds.size(), vectors, o);
    detail::StopSignal signal(o.stopRequested);
    detail::RunParallel(ds.size(), detail::ThreadsFor(o.threads, ds.size()), signal, [&](std::size_t i) {
        const detail::Poll poll = signal.AsFunction();
        if constexpr (std::is_same_v<Value, Complex>) {
            detail::ApplyOne(parts, ds[i], o, vectors, x.data() + i * in, y.data() + i * out, poll);
            // Cleared after the product, unlike in FormInPlace, because storing a whole complex
            // value may carry padding bytes along with it.
            ClearPadding(y.data() + i * out, out);
        } else {
            // Widening doubles is exact. The product runs wholly in the extended type, and y is
            // written only once it is complete, at the cost of one extended copy of input and
            // output for each displacement in work.
            const std::vector<Complex> wide(x.begin() + static_cast<std::ptrdiff_t>(i * in),
                                            x.begin() + static_cast<std::ptrdiff_t>((i + 1) * in));
            std::vector<Complex> result(out);
            detail::ApplyOne(parts, ds[i], o, vectors, wide.data(), result.data(), poll);
            const std::size_t R = parts.rows;
            ToDoubles(result.data(), y.data() + i * out, result.size(), [&](std::size_t k) {
                // Splits k into vector and place. For R = 8, k = 37 is place 5 of vector 2, a p';
                // k = 45 is place 13, the q' of the same wave, since 13 % 8 = 5.
                const std::size_t v = k / (2 * R), at = k % (2 * R);
                return std::string(at < R ? "p'" : "q'") + " (n, m) = (" + detail::WaveText(at % R) + ") of vector " +
                       std::to_string(v) + " of " + Where(i, ds[i]);
            });
        }
    });
}

}  // namespace

void Matrices(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::span<Complex> A,
              std::span<Complex> B) {
    MatricesOf(plan, ds, o, A, B, {});
}
void Matrices(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::span<DoubleComplex> A,
              std::span<DoubleComplex> B) {
    MatricesOf(plan, ds, o, A, B, {});
}
void Matrices(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::span<Complex> A,
              std::span<Complex> B, std::span<long double> largestBound) {
    // MatricesOf would take a null span as no report wanted and return without the values. A span
    // that is too short but not null is caught there by its length.
    if (largestBound.data() == nullptr && !ds.empty())
        throw std::invalid_argument("largestBound is null: it receives one value per translation");
    MatricesOf(plan, ds, o, A, B, largestBound);
}
void Matrices(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::span<DoubleComplex> A,
              std::span<DoubleComplex> B, std::span<long double> largestBound) {
    if (largestBound.data() == nullptr && !ds.empty())
        throw std::invalid_argument("largestBound is null: it receives one value per translation");
    MatricesOf(plan, ds, o, A, B, largestBound);
}

void Rows(const Plan& plan, const Displacement& d, const Options& o, std::size_t firstRow, std::size_t endRow,
          std::span<Complex> A, std::span<Complex> B) {
    RowsOf(plan, d, o, firstRow, endRow, A, B, nullptr);
}
void Rows(const Plan& plan, const Displacement& d, const Options& o, std::size_t firstRow, std::size_t endRow,
          std::span<DoubleComplex> A, std::span<DoubleComplex> B) {
    RowsOf(plan, d, o, firstRow, endRow, A, B, nullptr);
}
// The bound comes by reference and so always has a place to go; no null check is needed, unlike in
// Matrices.
void Rows(const Plan& plan, const Displacement& d, const Options& o, std::size_t firstRow, std::size_t endRow,
          std::span<Complex> A, std::span<Complex> B, long double& largestBound) {
    RowsOf(plan, d, o, firstRow, endRow, A, B, &largestBound);
}
void Rows(const Plan& plan, const Displacement& d, const Options& o, std::size_t firstRow, std::size_t endRow,
          std::span<DoubleComplex> A, std::span<DoubleComplex> B, long double& largestBound) {
    RowsOf(plan, d, o, firstRow, endRow, A, B, &largestBound);
}

void Apply(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::size_t vectors,
           std::span<const Complex> x, std::span<Complex> y) {
    ApplyOf(plan, ds, o, vectors, x, y);
}
void Apply(const Plan& plan, std::span<const Displacement> ds, const Options& o, std::size_t vectors,
           std::span<const DoubleComplex> x, std::span<DoubleComplex> y) {
    ApplyOf(plan, ds, o, vectors, x, y);
}

}  // namespace gaunt::translation
