// The second Gaunt-type coefficient b, its rational companion bhat, and the
// vector translation coefficients, single and by whole matrices.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include <gaunt/translation/translation.h>

#include "call_guard.h"
#include <gaunt/evaluator/correctly_rounded.h>
#include "extended_values.h"

namespace gaunt::capi {
namespace {

namespace tr = gaunt::translation;

static_assert(GAUNT_MAX_TRANSLATION_ORDER == tr::MaxOrder);
static_assert(sizeof(gaunt_complex) == 2 * sizeof(long double));

tr::Wave WaveOf(int code) {
    if (code == GAUNT_OUTGOING) return tr::Wave::Outgoing;
    if (code == GAUNT_REGULAR) return tr::Wave::Regular;
    throw Refusal(GAUNT_INVALID_ARGUMENT,
                  "wave = " + std::to_string(code) + " is neither GAUNT_OUTGOING (0) nor GAUNT_REGULAR (1)");
}

tr::Normalization NormalizationOf(int code) {
    if (code == GAUNT_PLAIN) return tr::Normalization::Plain;
    if (code == GAUNT_XU) return tr::Normalization::Xu;
    throw Refusal(GAUNT_INVALID_ARGUMENT,
                  "normalization = " + std::to_string(code) + " is neither GAUNT_PLAIN (0) nor GAUNT_XU (1)");
}

// The library refuses indices and orders alike; as in the rest of the API,
// an order above the largest is too large a degree, any other a bad
// argument. `orders` are the degrees (n, nu) or the matrix order N asked for.
template <class Work>
void ClassifyingIndexRefusals(std::initializer_list<int> orders, Work&& work) {
    try {
        work();
    } catch (const tr::IndexOutOfRange& e) {
        const bool tooLarge = std::any_of(orders.begin(), orders.end(), [](int o) { return o > tr::MaxOrder; });
        throw Refusal(tooLarge ? GAUNT_DEGREE_TOO_LARGE : GAUNT_INVALID_ARGUMENT, e.what());
    }
}

// Both parts into the caller's slots, each a long double with its padding
// zeroed as StoreValueInSlot does.
void StoreComplex(const tr::Complex& z, gaunt_complex* slot) {
    auto* parts = reinterpret_cast<long double*>(slot);
    StoreValueInSlot(z.real(), parts);
    StoreValueInSlot(z.imag(), parts + 1);
}

void StoreMatrices(const tr::Matrices& m, gaunt_complex* A, gaunt_complex* B) {
    for (std::size_t i = 0; i < m.A.size(); ++i) StoreComplex(m.A[i], A + i);
    for (std::size_t i = 0; i < m.B.size(); ++i) StoreComplex(m.B[i], B + i);
}

std::size_t ElementCount(int N) {
    const auto size = static_cast<std::size_t>(tr::MatrixSize(N));
    return size * size;
}

// The index-only parts of the last order asked for, kept for the next call:
// a scattering code asks for many translations of one order, one by one.
std::shared_ptr<const tr::IndexCoefficients> IndexCoefficientsOf(int N) {
    static std::mutex guard;
    static std::shared_ptr<const tr::IndexCoefficients> last;
    {
        const std::lock_guard<std::mutex> lock(guard);
        if (last && last->N() == N) return last;
    }
    // Built outside the lock: other orders need not wait for this one.
    auto made = std::make_shared<const tr::IndexCoefficients>(N);
    const std::lock_guard<std::mutex> lock(guard);
    last = made;
    return made;
}

// The matrix order, checked before any buffer is measured by it (the
// library checks it again where it builds the index-only parts).
void RequireMatrixOrder(int N) {
    if (N < 1 || N > tr::MaxOrder)
        throw Refusal(N > tr::MaxOrder ? GAUNT_DEGREE_TOO_LARGE : GAUNT_INVALID_ARGUMENT,
                      "N = " + std::to_string(N) +
                          " is out of range: the matrix order needs 1 <= N <= " + std::to_string(tr::MaxOrder));
}

}  // namespace
}  // namespace gaunt::capi

using namespace gaunt::capi;

extern "C" {

int gaunt_coefficient_b(int m, int n, int mu, int nu, int p, long double* value) {
    return Guarded([&] {
        RequirePointer(value, "value");
        StoreValueInSlot(gaunt::correctly_rounded::CoefficientB(m, n, mu, nu, p), value);
    });
}

int gaunt_coefficient_b_hat(int m, int n, int mu, int nu, int p, long double* value) {
    return Guarded([&] {
        RequirePointer(value, "value");
        StoreValueInSlot(gaunt::correctly_rounded::CoefficientBHat(m, n, mu, nu, p), value);
    });
}

int gaunt_translation(int m, int n, int mu, int nu, long double kd, long double theta, long double phi, int wave,
                      int normalization, gaunt_complex* A, gaunt_complex* B) {
    return Guarded([&] {
        RequirePointer(A, "A");
        RequirePointer(B, "B");
        const tr::Wave w = WaveOf(wave);
        const tr::Normalization z = NormalizationOf(normalization);
        tr::Pair pair;
        ClassifyingIndexRefusals({n, nu}, [&] {
            try {
                pair = tr::Coefficients(m, n, mu, nu, {kd, theta, phi}, w, z);
            } catch (const tr::OutsideExtendedRange& e) {  // an argument the extended type cannot serve
                throw Refusal(GAUNT_INVALID_ARGUMENT, e.what());
            }
        });
        StoreComplex(pair.A, A);
        StoreComplex(pair.B, B);
    });
}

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
        const tr::Wave w = WaveOf(wave);
        const tr::Normalization z = NormalizationOf(normalization);
        RequireMatrixOrder(N);
        RequireCapacity(capacity, ElementCount(N), "each matrix");
        const tr::Matrices m = tr::TranslationMatrices(*IndexCoefficientsOf(N), {kd, theta, phi}, w, z);
        StoreMatrices(m, A, B);
    });
}

int gaunt_translation_matrices_many(int N, size_t count, const long double* kd, const long double* theta,
                                    const long double* phi, int wave, int normalization, unsigned threads,
                                    gaunt_complex* A, gaunt_complex* B, size_t capacity) {
    return Guarded([&] {
        RequirePointer(kd, "kd");
        RequirePointer(theta, "theta");
        RequirePointer(phi, "phi");
        RequirePointer(A, "A");
        RequirePointer(B, "B");
        const tr::Wave w = WaveOf(wave);
        const tr::Normalization z = NormalizationOf(normalization);
        RequireMatrixOrder(N);
        const std::size_t elements = ElementCount(N);
        if (count > 0 && elements > capacity / count)
            throw Refusal(GAUNT_INVALID_ARGUMENT, "the buffer holds " + std::to_string(capacity) + " elements, " +
                                                      std::to_string(count) + " translations of order " +
                                                      std::to_string(N) + " have " + std::to_string(elements) +
                                                      " each");
        std::vector<tr::Displacement> ds(count);
        for (std::size_t i = 0; i < count; ++i) ds[i] = {kd[i], theta[i], phi[i]};
        const std::shared_ptr<const tr::IndexCoefficients> c = IndexCoefficientsOf(N);
        // A round of one translation per thread at a time, so that the
        // library's copies never hold more than a round's matrices beside
        // the caller's.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const std::size_t round = threads == 0 ? cores : threads;
        for (std::size_t first = 0; first < count; first += round) {
            const std::size_t n = std::min(round, count - first);
            const std::vector<tr::Matrices> done =
                tr::TranslationMatrices(*c, std::span<const tr::Displacement>(ds.data() + first, n), w, z, threads);
            for (std::size_t i = 0; i < n; ++i)
                StoreMatrices(done[i], A + (first + i) * elements, B + (first + i) * elements);
        }
    });
}

}  // extern "C"
