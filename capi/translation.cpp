// The second Gaunt-type coefficient b, its rational companion bhat, and the
// vector translation coefficients: single pairs, and through plans whole
// matrices, blocks of rows and products with coefficient vectors.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gaunt/translation/translation.h>

#include <gaunt/evaluator/correctly_rounded.h>

#include "call_guard.h"
#include "extended_values.h"
#include "plan_handles.h"
#include "stop_request.h"

namespace gaunt::capi {
namespace {

namespace tr = gaunt::translation;

// The range check in RequireMatrixOrder uses the library's bound while C callers see the macro. If
// the two drifted apart, callers would be refused orders the header promises, or the reverse.
static_assert(GAUNT_MAX_TRANSLATION_ORDER == tr::MaxOrder);
// The plan functions hand the caller's buffers to the library by reinterpret_cast, so an element
// must have the same size on both sides. Otherwise element k of one type would not start where
// element k of the other does, and a capacity counted in one would be wrong in the other.
static_assert(sizeof(gaunt_complex) == sizeof(tr::Complex));
static_assert(sizeof(gaunt_complex_double) == sizeof(tr::DoubleComplex));

// C passes the choice as a plain int, so any value can arrive. An unknown one is thrown as a
// Refusal, which means this must run inside a Guarded body, as it does in the functions below.
tr::Wave WaveOf(int code) {
    if (code == GAUNT_OUTGOING) return tr::Wave::Outgoing;
    if (code == GAUNT_REGULAR) return tr::Wave::Regular;
    throw Refusal(GAUNT_INVALID_ARGUMENT,
                  "wave = " + std::to_string(code) + " is neither GAUNT_OUTGOING (0) nor GAUNT_REGULAR (1)");
}

tr::Normalization NormalizationOf(int code) {
    if (code == GAUNT_PLAIN) return tr::Normalization::Plain;
    if (code == GAUNT_XU) return tr::Normalization::Xu;
    if (code == GAUNT_ORTHONORMAL) return tr::Normalization::Orthonormal;
    throw Refusal(GAUNT_INVALID_ARGUMENT, "normalization = " + std::to_string(code) +
                                              " is none of GAUNT_PLAIN (0), GAUNT_XU (1) or GAUNT_ORTHONORMAL (2)");
}

tr::Method MethodOf(int code) {
    if (code == GAUNT_METHOD_FAST) return tr::Method::Fast;
    if (code == GAUNT_METHOD_DIRECT) return tr::Method::Direct;
    throw Refusal(GAUNT_INVALID_ARGUMENT,
                  "method = " + std::to_string(code) + " is neither GAUNT_METHOD_FAST (0) nor GAUNT_METHOD_DIRECT (1)");
}

tr::Accuracy AccuracyOf(int code) {
    if (code == GAUNT_ACCURACY_FAST) return tr::Accuracy::Fast;
    if (code == GAUNT_ACCURACY_CERTIFIED) return tr::Accuracy::Certified;
    throw Refusal(GAUNT_INVALID_ARGUMENT, "accuracy = " + std::to_string(code) +
                                              " is neither GAUNT_ACCURACY_FAST (0) nor GAUNT_ACCURACY_CERTIFIED (1)");
}

// The codes are translated in the order wave, normalization, method, accuracy, so with several bad
// ones the message names the first of these. The thread count goes through unchecked to the
// library.
tr::Options OptionsOf(int wave, int normalization, int method, int accuracy, unsigned threads, gaunt_stop_callback stop,
                      void* stopData) {
    tr::Options o;
    o.wave = WaveOf(wave);
    o.normalization = NormalizationOf(normalization);
    o.method = MethodOf(method);
    o.accuracy = AccuracyOf(accuracy);
    o.threads = threads;
    o.stopRequested = StopRequestOf(stop, stopData);
    return o;
}

// Needed only for the byte estimate: the functions that compute pick their sink by which library
// function they call.
tr::Sink SinkOf(int code) {
    if (code == GAUNT_SINK_MATRICES) return tr::Sink::Matrices;
    if (code == GAUNT_SINK_ROWS) return tr::Sink::Rows;
    if (code == GAUNT_SINK_APPLY) return tr::Sink::Apply;
    throw Refusal(GAUNT_INVALID_ARGUMENT, "sink = " + std::to_string(code) +
                                              " is none of GAUNT_SINK_MATRICES (0), GAUNT_SINK_ROWS (1) or "
                                              "GAUNT_SINK_APPLY (2)");
}

// The library refuses indices and orders alike; as in the rest of the API,
// an order above the largest is too large a degree, any other a bad
// argument. `orders` are the degrees (n, nu) or the matrix orders asked for.
template <class Work>
void ClassifyingIndexRefusals(std::initializer_list<int> orders, Work&& work) {
    // Only IndexOutOfRange is translated here; any other exception from the work passes through
    // unchanged. The library's own message is kept, and just the status code is chosen.
    try {
        work();
    } catch (const tr::IndexOutOfRange& e) {
        // One order above the bound is enough for the degree code, even if another index is bad
        // too. With n = 2 and nu = MaxOrder + 1 the answer is GAUNT_DEGREE_TOO_LARGE; with n = 0
        // and nu = 2 it can only be GAUNT_INVALID_ARGUMENT.
        const bool tooLarge = std::any_of(orders.begin(), orders.end(), [](int o) { return o > tr::MaxOrder; });
        throw Refusal(tooLarge ? GAUNT_DEGREE_TOO_LARGE : GAUNT_INVALID_ARGUMENT, e.what());
    }
}

// Both parts into the caller's slots, each a long double with its padding
// zeroed as StoreValueInSlot does.
void StoreComplex(const tr::Complex& z, gaunt_complex* slot) {
    // The slot is treated as two long doubles in a row, the real part first and the imaginary part
    // after it.
    auto* parts = reinterpret_cast<long double*>(slot);
    StoreValueInSlot(z.real(), parts);
    StoreValueInSlot(z.imag(), parts + 1);
}

// count displacements from the caller's three arrays.
std::vector<tr::Displacement> DisplacementsOf(std::size_t count, const long double* kd, const long double* theta,
                                              const long double* phi) {
    // Null arrays are accepted when there are no displacements, since nothing is then read from
    // them.
    if (count > 0) {
        RequirePointer(kd, "kd");
        RequirePointer(theta, "theta");
        RequirePointer(phi, "phi");
    }
    // The three parallel arrays become one array of triples: element i takes entry i of each. The
    // result is a copy, so the library never reads the caller's arrays itself.
    std::vector<tr::Displacement> ds(count);
    for (std::size_t i = 0; i < count; ++i) ds[i] = {kd[i], theta[i], phi[i]};
    return ds;
}

// The caller's buffer of `capacity` elements as a span, checked to hold
// `needed` (count * each, without overflow) of them.
template <class T>
std::span<T> BufferOf(T* pointer, const char* name, std::size_t capacity, std::size_t count, std::size_t each,
                      const char* what) {
    // Unlike the displacement arrays, a buffer must be given even when count is 0.
    RequirePointer(pointer, name);
    // Dividing the capacity avoids the product count * each, which could wrap round and pass the
    // test. With capacity 100 and count 3 the quotient is 33, so 33 elements each are accepted (99
    // in all) and 34 are refused (102). A count of 0 skips the division.
    if (count > 0 && each > capacity / count)
        throw Refusal(GAUNT_INVALID_ARGUMENT, std::string("the buffer ") + name + " holds " + std::to_string(capacity) +
                                                  " elements, " + std::to_string(count) + " " + what + " have " +
                                                  std::to_string(each) + " each");
    // The product is now known to be at most the capacity, so it cannot overflow. The span covers
    // just the needed elements, and any spare capacity stays out of the library's reach.
    return {pointer, count * each};
}

// The plans the one-call functions use: one per order asked for, the last
// few kept for the next calls (a scattering code asks for many
// translations of one order, one by one, or alternates a few orders).
std::shared_ptr<const tr::Plan> SquarePlan(int N) {
    // The list is shared by all threads that use the one-call functions, so it is touched only
    // under the lock. The shared pointers let a plan dropped from the list live on until the last
    // call using it has finished.
    constexpr std::size_t Kept = 4;
    static std::mutex guard;
    static std::vector<std::shared_ptr<const tr::Plan>> recent;  // most recent last
    {
        // The row order alone identifies a plan here, because those in this list are all made from
        // a single N.
        const std::lock_guard<std::mutex> lock(guard);
        for (auto at = recent.begin(); at != recent.end(); ++at)
            if ((*at)->RowOrder() == N) {
                // The pointer is copied before the erase, which destroys the list's own element
                // and invalidates the iterator. Moving the plan to the back marks it as the latest
                // used: from orders 1, 2, 3, 4 a request for 2 leaves 1, 3, 4, 2.
                std::shared_ptr<const tr::Plan> found = *at;
                recent.erase(at);
                recent.push_back(found);
                return found;
            }
    }
    // Made outside the lock: other orders need not wait for this one.
    auto made = std::make_shared<const tr::Plan>(N);
    // The lock is taken afresh, so the list may have changed since the search. Two calls that miss
    // the same order at once each make a plan and add it; later searches return whichever stands
    // first.
    const std::lock_guard<std::mutex> lock(guard);
    recent.push_back(made);
    // The front is the plan unused for longest. Adding order 5 to 1, 2, 3, 4 drops 1 and leaves 2,
    // 3, 4, 5.
    if (recent.size() > Kept) recent.erase(recent.begin());
    return made;
}

// The options of the one-call functions: the default method and accuracy.
tr::Options SquareOptions(int wave, int normalization, unsigned threads) {
    // No stop request is set either, as the one-call functions take no callback.
    tr::Options o;
    o.wave = WaveOf(wave);
    o.normalization = NormalizationOf(normalization);
    o.threads = threads;
    return o;
}

// The number of elements in one square matrix, A or B alone. N has to pass RequireMatrixOrder
// first, since the size is cast to an unsigned type before it is squared.
std::size_t ElementCount(int N) {
    const auto size = static_cast<std::size_t>(tr::MatrixSize(N));
    return size * size;
}

// The matrix order, checked before any buffer is measured by it.
void RequireMatrixOrder(int N, const char* name = "N") {
    // Orders below 1 count as bad arguments and orders above the bound as too large a degree, the
    // same split as in ClassifyingIndexRefusals. The name lets plan creation say which of its two
    // orders was refused.
    if (N < 1 || N > tr::MaxOrder)
        throw Refusal(N > tr::MaxOrder ? GAUNT_DEGREE_TOO_LARGE : GAUNT_INVALID_ARGUMENT,
                      std::string(name) + " = " + std::to_string(N) +
                          " is out of range: the matrix order needs 1 <= N <= " + std::to_string(tr::MaxOrder));
}

// The common body of the four whole-matrix functions. Value is the library's element type and must
// be named by the caller, while CValue is deduced from A and B. The flag `reported` is kept apart
// from the pointer so that a null bound array in a bounded function is refused, not taken as a
// request without bounds.
template <class Value, class CValue>
int PlanMatrices(const gaunt_translation_plan* handle, std::size_t count, const long double* kd,
                 const long double* theta, const long double* phi, int wave, int normalization, int method,
                 int accuracy, unsigned threads, CValue* A, CValue* B, std::size_t capacity, gaunt_stop_callback stop,
                 void* stopData, long double* largestBound = nullptr, bool reported = false) {
    return Guarded([&] {
        // Holding a shared pointer for the whole call keeps the plan alive even if another thread
        // frees the handle meanwhile.
        const std::shared_ptr<const tr::Plan> plan = PlanHandles::Instance().Find(handle);
        const tr::Options o = OptionsOf(wave, normalization, method, accuracy, threads, stop, stopData);
        const std::vector<tr::Displacement> ds = DisplacementsOf(count, kd, theta, phi);
        // The size of one matrix. A and B must each hold count times this many elements, so a plan
        // of 8 rows and 15 columns needs 360 elements in each buffer for 3 displacements.
        const std::size_t each = plan->Rows() * plan->Columns();
        const auto a = BufferOf(A, "A", capacity, count, each, "translations");
        const auto b = BufferOf(B, "B", capacity, count, each, "translations");
        // The spans are rebuilt in the library's element type over the same memory, so results
        // land in the caller's buffers without a copy. The element counts carry over because the
        // sizes were asserted equal above.
        const std::span<Value> outA(reinterpret_cast<Value*>(a.data()), a.size()),
            outB(reinterpret_cast<Value*>(b.data()), b.size());
        if (!reported) {
            tr::Matrices(*plan, ds, o, outA, outB);
            return;
        }
        // One bound is reported per displacement, so with none the array may be null.
        if (count > 0) RequirePointer(largestBound, "largest_bound");
        tr::Matrices(*plan, ds, o, outA, outB, std::span<long double>(largestBound, count));
    });
}

// The common body of the four row functions, for a single displacement and the half-open range
// from firstRow up to but not including endRow. A large matrix can thus be made in blocks that
// need not be in memory together.
template <class Value, class CValue>
int PlanRows(const gaunt_translation_plan* handle, long double kd, long double theta, long double phi, int wave,
             int normalization, int method, int accuracy, std::size_t firstRow, std::size_t endRow, CValue* A,
             CValue* B, std::size_t capacity, gaunt_stop_callback stop, void* stopData,
             long double* largestBound = nullptr, bool reported = false) {
    return Guarded([&] {
        const std::shared_ptr<const tr::Plan> plan = PlanHandles::Instance().Find(handle);
        // The thread count is fixed at 1, as the row functions have no parameter for it.
        const tr::Options o = OptionsOf(wave, normalization, method, accuracy, 1, stop, stopData);
        // There is always one displacement here, so the bound's slot is needed even when the row
        // range is empty.
        if (reported) RequirePointer(largestBound, "largest_bound");
        // This must come before the buffers are measured: the sizes are unsigned, and endRow -
        // firstRow would wrap to a huge number if the range ran backwards. Equal ends are allowed
        // and give an empty block.
        if (firstRow > endRow || endRow > plan->Rows())
            throw Refusal(GAUNT_INVALID_ARGUMENT, "rows " + std::to_string(firstRow) + " to " + std::to_string(endRow) +
                                                      ": the plan's rows run from 0 to " +
                                                      std::to_string(plan->Rows()) + ", first_row <= end_row");
        // The buffers hold only the block, not the whole matrix. Rows 4 to 7 of a plan with 15
        // columns are 3 rows, so 45 elements in each of A and B are enough.
        const auto a = BufferOf(A, "A", capacity, endRow - firstRow, plan->Columns(), "rows");
        const auto b = BufferOf(B, "B", capacity, endRow - firstRow, plan->Columns(), "rows");
        const std::span<Value> outA(reinterpret_cast<Value*>(a.data()), a.size()),
            outB(reinterpret_cast<Value*>(b.data()), b.size());
        if (reported)
            tr::Rows(*plan, {kd, theta, phi}, o, firstRow, endRow, outA, outB, *largestBound);
        else
            tr::Rows(*plan, {kd, theta, phi}, o, firstRow, endRow, outA, outB);
    });
}

// The common body of the two product functions. Nothing is returned as a matrix: the caller gives
// input vectors in x and receives in y one result for each displacement and vector.
template <class Value, class CValue>
int PlanApply(const gaunt_translation_plan* handle, std::size_t count, const long double* kd, const long double* theta,
              const long double* phi, int wave, int normalization, int method, int accuracy, unsigned threads,
              std::size_t vectors, const CValue* x, std::size_t xLength, CValue* y, std::size_t yCapacity,
              gaunt_stop_callback stop, void* stopData) {
    return Guarded([&] {
        const std::shared_ptr<const tr::Plan> plan = PlanHandles::Instance().Find(handle);
        const tr::Options o = OptionsOf(wave, normalization, method, accuracy, threads, stop, stopData);
        const std::vector<tr::Displacement> ds = DisplacementsOf(count, kd, theta, phi);
        // The product count * vectors is used twice below as a plain count, so it has to fit
        // before BufferOf sees it; BufferOf guards only its own product. Testing vectors first
        // avoids a division by zero.
        if (vectors > 0 && count > SIZE_MAX / vectors)
            throw Refusal(GAUNT_INVALID_ARGUMENT, std::to_string(count) + " displacements of " +
                                                      std::to_string(vectors) + " vectors are too many to count");
        // An input vector has two elements per plan column and a result two per plan row. With 3
        // displacements, 2 vectors, 8 rows and 15 columns, x needs 6 * 30 = 180 elements and y
        // needs 6 * 16 = 96.
        const auto in = BufferOf(x, "x", xLength, count * vectors, 2 * plan->Columns(), "vectors");
        const auto out = BufferOf(y, "y", yCapacity, count * vectors, 2 * plan->Rows(), "results");
        tr::Apply(*plan, ds, o, vectors, std::span<const Value>(reinterpret_cast<const Value*>(in.data()), in.size()),
                  std::span<Value>(reinterpret_cast<Value*>(out.data()), out.size()));
    });
}

}  // namespace
}  // namespace gaunt::capi

using namespace gaunt::capi;

extern "C" {

// The value is stored only after the evaluator has returned, so a refused call leaves the caller's
// slot as it was.
int gaunt_coefficient_b(int m, int n, int mu, int nu, int p, long double* value) {
    return Guarded([&] {
        RequirePointer(value, "value");
        StoreValueInSlot(gaunt::correctly_rounded::CoefficientB(m, n, mu, nu, p), value);
    });
}

// Works as gaunt_coefficient_b does, with the same index order, but for the rational companion.
int gaunt_coefficient_b_hat(int m, int n, int mu, int nu, int p, long double* value) {
    return Guarded([&] {
        RequirePointer(value, "value");
        StoreValueInSlot(gaunt::correctly_rounded::CoefficientBHat(m, n, mu, nu, p), value);
    });
}

// A and B for one set of indices, computed without a plan. Pointers and codes are checked first,
// so a bad one is reported before any index is looked at.
int gaunt_translation(int m, int n, int mu, int nu, long double kd, long double theta, long double phi, int wave,
                      int normalization, gaunt_complex* A, gaunt_complex* B) {
    return Guarded([&] {
        RequirePointer(A, "A");
        RequirePointer(B, "B");
        const tr::Wave w = WaveOf(wave);
        const tr::Normalization z = NormalizationOf(normalization);
        tr::Pair pair;
        // Only the degrees n and nu are passed as orders. If m or mu is what the library refuses
        // while both degrees are within the bound, the caller gets GAUNT_INVALID_ARGUMENT.
        ClassifyingIndexRefusals({n, nu}, [&] {
            try {
                pair = tr::Coefficients(m, n, mu, nu, {kd, theta, phi}, w, z);
            } catch (const tr::OutsideExtendedRange& e) {  // an argument the extended type cannot serve
                throw Refusal(GAUNT_INVALID_ARGUMENT, e.what());
            }
        });
        // Both parts of the pair are stored after the computation has succeeded, so a failure
        // there leaves neither A nor B changed.
        StoreComplex(pair.A, A);
        StoreComplex(pair.B, B);
    });
}

// Gives the number of rows, which is also the number of columns, of a square matrix of order N. A
// caller must square it to get the capacity that gaunt_translation_matrices asks for.
int gaunt_translation_size(int N, size_t* size) {
    return Guarded([&] {
        RequirePointer(size, "size");
        RequireMatrixOrder(N);
        *size = static_cast<std::size_t>(tr::MatrixSize(N));
    });
}

int gaunt_translation_matrices(int N, long double kd, long double theta, long double phi, int wave, int normalization,
                               gaunt_complex* A, gaunt_complex* B, size_t capacity) {
    return Guarded([&] {
        RequirePointer(A, "A");
        RequirePointer(B, "B");
        // The codes are checked before the order, and the order before the capacity, since
        // ElementCount relies on a valid N.
        const tr::Options o = SquareOptions(wave, normalization, 1);
        RequireMatrixOrder(N);
        const std::size_t elements = ElementCount(N);
        // The capacity is that of each buffer by itself, not of A and B together.
        RequireCapacity(capacity, elements, "each matrix");
        const tr::Displacement d{kd, theta, phi};
        // The temporary shared pointer lasts until the end of this statement, so the plan stays
        // alive during the computation even if other calls push it out of the kept list.
        tr::Matrices(*SquarePlan(N), {&d, 1}, o, {A, elements}, {B, elements});
    });
}

int gaunt_translation_matrices_many(int N, size_t count, const long double* kd, const long double* theta,
                                    const long double* phi, int wave, int normalization, unsigned threads,
                                    gaunt_complex* A, gaunt_complex* B, size_t capacity) {
    return Guarded([&] {
        // The arrays are required here even for a count of 0, which is stricter than the plan
        // functions.
        RequirePointer(kd, "kd");
        RequirePointer(theta, "theta");
        RequirePointer(phi, "phi");
        RequirePointer(A, "A");
        RequirePointer(B, "B");
        const tr::Options o = SquareOptions(wave, normalization, threads);
        RequireMatrixOrder(N);
        const std::size_t elements = ElementCount(N);
        // The same division test as in BufferOf, which keeps count * elements from overflowing.
        // Once it has passed, the products in the call below are at most the capacity.
        if (count > 0 && elements > capacity / count)
            throw Refusal(GAUNT_INVALID_ARGUMENT, "the buffer holds " + std::to_string(capacity) + " elements, " +
                                                      std::to_string(count) + " translations of order " +
                                                      std::to_string(N) + " have " + std::to_string(elements) +
                                                      " each");
        const std::vector<tr::Displacement> ds = DisplacementsOf(count, kd, theta, phi);
        // All displacements go to the library in one call, so they share one plan and the thread
        // count can be spread over the whole batch.
        tr::Matrices(*SquarePlan(N), ds, o, {A, count * elements}, {B, count * elements});
    });
}

// Rows and columns may have different orders, unlike the square plans of the one-call functions.
// The handle is written only once the plan exists and is registered, and the caller gives it back
// with gaunt_translation_plan_free.
int gaunt_translation_plan_create(int N_rows, int N_cols, gaunt_translation_plan** plan) {
    return Guarded([&] {
        RequirePointer(plan, "plan");
        RequireMatrixOrder(N_rows, "N_rows");
        RequireMatrixOrder(N_cols, "N_cols");
        *plan = PlanHandles::Instance().Add(std::make_shared<const tr::Plan>(N_rows, N_cols));
    });
}

// Removes the handle, not necessarily the plan: a call that has already found it holds its own
// reference and can finish. The handle must not be used for new calls afterwards.
void gaunt_translation_plan_free(gaunt_translation_plan* plan) { PlanHandles::Instance().Remove(plan); }

// The shape is what a caller needs to size buffers: rows * columns for each matrix, twice the
// columns for an input vector and twice the rows for a result.
int gaunt_translation_plan_shape(const gaunt_translation_plan* plan, size_t* rows, size_t* columns) {
    return Guarded([&] {
        RequirePointer(rows, "rows");
        RequirePointer(columns, "columns");
        const std::shared_ptr<const tr::Plan> found = PlanHandles::Instance().Find(plan);
        *rows = found->Rows();
        *columns = found->Columns();
    });
}

// Lets a caller learn the memory cost of a request before making it; nothing is computed or
// written but the two byte counts.
int gaunt_translation_plan_bytes(const gaunt_translation_plan* plan, int sink, size_t count, size_t amount, int method,
                                 int accuracy, unsigned threads, size_t* output_bytes, size_t* working_bytes) {
    return Guarded([&] {
        RequirePointer(output_bytes, "output_bytes");
        RequirePointer(working_bytes, "working_bytes");
        const std::shared_ptr<const tr::Plan> found = PlanHandles::Instance().Find(plan);
        // Wave and normalization keep their defaults, since this function takes neither.
        tr::Options o;
        o.method = MethodOf(method);
        o.accuracy = AccuracyOf(accuracy);
        o.threads = threads;
        const tr::Bytes bytes = tr::BytesNeeded(*found, SinkOf(sink), count, amount, o);
        // The library counts in 64 bits. Where size_t is narrower, a larger count is reported as
        // SIZE_MAX instead of being cut to its low bits, which could look small.
        const auto clamp = [](std::uint64_t b) { return static_cast<size_t>(std::min<std::uint64_t>(b, SIZE_MAX)); };
        *output_bytes = clamp(bytes.output);
        *working_bytes = clamp(bytes.working);
        // The sum stops at UINT64_MAX instead of wrapping, so an enormous request cannot come out
        // as a small total and pass the test below.
        const std::uint64_t total =
            bytes.output > UINT64_MAX - bytes.working ? UINT64_MAX : bytes.output + bytes.working;
        const std::uint64_t available = tr::BytesAvailable();
        // Both byte counts have been written by now, so a caller refused here can still read them
        // and, for instance, try a smaller count.
        if (total > available)
            throw Refusal(GAUNT_OUT_OF_MEMORY, "the translation request needs " + std::to_string(total) + " bytes (" +
                                                   std::to_string(bytes.output) + " of output, " +
                                                   std::to_string(bytes.working) + " working); the machine can give " +
                                                   std::to_string(available));
    });
}

// A and B receive the matrices of all displacements, in extended precision. No bounds are asked
// for, so the defaults of PlanMatrices apply.
int gaunt_translation_plan_matrices(const gaunt_translation_plan* plan, size_t count, const long double* kd,
                                    const long double* theta, const long double* phi, int wave, int normalization,
                                    int method, int accuracy, unsigned threads, gaunt_complex* A, gaunt_complex* B,
                                    size_t capacity, gaunt_stop_callback stop, void* stop_data) {
    return PlanMatrices<tr::Complex>(plan, count, kd, theta, phi, wave, normalization, method, accuracy, threads, A, B,
                                     capacity, stop, stop_data);
}

// Only the output elements are doubles; the displacements are still given as long double.
int gaunt_translation_plan_matrices_double(const gaunt_translation_plan* plan, size_t count, const long double* kd,
                                           const long double* theta, const long double* phi, int wave,
                                           int normalization, int method, int accuracy, unsigned threads,
                                           gaunt_complex_double* A, gaunt_complex_double* B, size_t capacity,
                                           gaunt_stop_callback stop, void* stop_data) {
    return PlanMatrices<tr::DoubleComplex>(plan, count, kd, theta, phi, wave, normalization, method, accuracy, threads,
                                           A, B, capacity, stop, stop_data);
}

// The final `true` asks for the bounds, so a null largest_bound is refused when count is above 0.
// The array must have room for count values.
int gaunt_translation_plan_matrices_bounded(const gaunt_translation_plan* plan, size_t count, const long double* kd,
                                            const long double* theta, const long double* phi, int wave,
                                            int normalization, int method, int accuracy, unsigned threads,
                                            gaunt_complex* A, gaunt_complex* B, size_t capacity,
                                            long double* largest_bound, gaunt_stop_callback stop, void* stop_data) {
    return PlanMatrices<tr::Complex>(plan, count, kd, theta, phi, wave, normalization, method, accuracy, threads, A, B,
                                     capacity, stop, stop_data, largest_bound, true);
}

// The bounds stay long double although the matrices are stored as doubles.
int gaunt_translation_plan_matrices_double_bounded(const gaunt_translation_plan* plan, size_t count,
                                                   const long double* kd, const long double* theta,
                                                   const long double* phi, int wave, int normalization, int method,
                                                   int accuracy, unsigned threads, gaunt_complex_double* A,
                                                   gaunt_complex_double* B, size_t capacity, long double* largest_bound,
                                                   gaunt_stop_callback stop, void* stop_data) {
    return PlanMatrices<tr::DoubleComplex>(plan, count, kd, theta, phi, wave, normalization, method, accuracy, threads,
                                           A, B, capacity, stop, stop_data, largest_bound, true);
}

// The capacity is measured against the rows asked for, so a caller can reuse one small buffer for
// block after block.
int gaunt_translation_plan_rows(const gaunt_translation_plan* plan, long double kd, long double theta, long double phi,
                                int wave, int normalization, int method, int accuracy, size_t first_row, size_t end_row,
                                gaunt_complex* A, gaunt_complex* B, size_t capacity, gaunt_stop_callback stop,
                                void* stop_data) {
    return PlanRows<tr::Complex>(plan, kd, theta, phi, wave, normalization, method, accuracy, first_row, end_row, A, B,
                                 capacity, stop, stop_data);
}

int gaunt_translation_plan_rows_double(const gaunt_translation_plan* plan, long double kd, long double theta,
                                       long double phi, int wave, int normalization, int method, int accuracy,
                                       size_t first_row, size_t end_row, gaunt_complex_double* A,
                                       gaunt_complex_double* B, size_t capacity, gaunt_stop_callback stop,
                                       void* stop_data) {
    return PlanRows<tr::DoubleComplex>(plan, kd, theta, phi, wave, normalization, method, accuracy, first_row, end_row,
                                       A, B, capacity, stop, stop_data);
}

// Here largest_bound is a single value for the call, not an array, and may not be null.
int gaunt_translation_plan_rows_bounded(const gaunt_translation_plan* plan, long double kd, long double theta,
                                        long double phi, int wave, int normalization, int method, int accuracy,
                                        size_t first_row, size_t end_row, gaunt_complex* A, gaunt_complex* B,
                                        size_t capacity, long double* largest_bound, gaunt_stop_callback stop,
                                        void* stop_data) {
    return PlanRows<tr::Complex>(plan, kd, theta, phi, wave, normalization, method, accuracy, first_row, end_row, A, B,
                                 capacity, stop, stop_data, largest_bound, true);
}

int gaunt_translation_plan_rows_double_bounded(const gaunt_translation_plan* plan, long double kd, long double theta,
                                               long double phi, int wave, int normalization, int method, int accuracy,
                                               size_t first_row, size_t end_row, gaunt_complex_double* A,
                                               gaunt_complex_double* B, size_t capacity, long double* largest_bound,
                                               gaunt_stop_callback stop, void* stop_data) {
    return PlanRows<tr::DoubleComplex>(plan, kd, theta, phi, wave, normalization, method, accuracy, first_row, end_row,
                                       A, B, capacity, stop, stop_data, largest_bound, true);
}

// Both lengths count complex elements, not vectors or bytes, and longer buffers than needed are
// accepted.
int gaunt_translation_plan_apply(const gaunt_translation_plan* plan, size_t count, const long double* kd,
                                 const long double* theta, const long double* phi, int wave, int normalization,
                                 int method, int accuracy, unsigned threads, size_t vectors, const gaunt_complex* x,
                                 size_t x_length, gaunt_complex* y, size_t y_capacity, gaunt_stop_callback stop,
                                 void* stop_data) {
    return PlanApply<tr::Complex>(plan, count, kd, theta, phi, wave, normalization, method, accuracy, threads, vectors,
                                  x, x_length, y, y_capacity, stop, stop_data);
}

// Input and output vectors are both doubles here; the two cannot be mixed, because PlanApply
// deduces one element type from x and y.
int gaunt_translation_plan_apply_double(const gaunt_translation_plan* plan, size_t count, const long double* kd,
                                        const long double* theta, const long double* phi, int wave, int normalization,
                                        int method, int accuracy, unsigned threads, size_t vectors,
                                        const gaunt_complex_double* x, size_t x_length, gaunt_complex_double* y,
                                        size_t y_capacity, gaunt_stop_callback stop, void* stop_data) {
    return PlanApply<tr::DoubleComplex>(plan, count, kd, theta, phi, wave, normalization, method, accuracy, threads,
                                        vectors, x, x_length, y, y_capacity, stop, stop_data);
}

}  // extern "C"
