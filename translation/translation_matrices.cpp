// Whole matrices: the index-only parts computed once per order (or per
// translation where they would not fit in memory), the translation's waves
// tabulated once, and each canonical element's two sums serving up to four
// elements (index_parts.h).
#include <gaunt/translation/translation.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <thread>

#include "checks.h"
#include "index_parts.h"
#include "wave_table.h"

namespace gaunt::translation {

namespace {

// Last q of the A sum. Term q reads degree p = n + nu - 2q, and the bound keeps p at or above both
// |s| and |n - nu|. For n = 2, nu = 3, s = 1 it is min(2, 3, 2) = 2, so p runs through 5, 3, 1.
int LastQA(int n, int nu, int s) { return std::min({n, nu, (n + nu - std::abs(s)) / 2}); }
// Last q of the B sum, which starts at q = 1 and reads p = n + nu + 1 - 2q, so this is also its
// number of terms. It is 0 when |s| = n + nu: for n = nu = 1, s = 2, (3 - 2) / 2 rounds down to 0.
int LastQB(int n, int nu, int s) { return std::min({n, nu, (n + nu + 1 - std::abs(s)) / 2}); }

// The number of alpha and beta of the canonical elements of one block (n, nu).
std::size_t BlockSize(int n, int nu) {
    std::size_t count = 0;
    // These bounds must match the loops that fill the cache, or the block offsets would not fit
    // what is written. For n = nu = 1 the six pairs (m, mu) give 3 + 2 + 1 + 3 + 2 + 3 = 14.
    for (int m = -n; m <= n; ++m)
        for (int mu = std::max(m, -nu); mu <= nu; ++mu)
            count += static_cast<std::size_t>(LastQA(n, nu, mu - m) + 1 + LastQB(n, nu, mu - m));
    return count;
}

unsigned ThreadsFor(unsigned asked, std::size_t jobs) {
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound of 1.
    unsigned threads = asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(jobs, 1)));
}

// Runs job(i) for i = 0..count-1 on `threads` threads taking the next index
// in turn; the first exception thrown is rethrown once all have stopped.
template <class Job>
void RunParallel(std::size_t count, unsigned threads, Job job) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                job(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure) failure = std::current_exception();
                // Later fetch_add calls now return count or more, so no new job starts; jobs
                // already running still finish.
                next.store(count);
            }
        }
    };
    std::vector<std::thread> pool;
    // Starts at 1 because the calling thread takes a share of the jobs itself.
    for (unsigned t = 1; t < threads; ++t) pool.emplace_back(work);
    work();
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace

// The factorials serve both modes; the parts are filled only when cached is true. The constructor
// below writes everything and translations only read it, so they can share it between threads
// without a lock.
struct IndexCoefficients::Store {
    explicit Store(int N) : factorials(N) {}
    detail::Factorials factorials;
    bool cached = false;
    // Per block (n, nu), n <= nu, in canonical order: where its parts start.
    std::vector<std::size_t> blockStart;
    std::vector<long double> parts;  // alpha_0..qA, beta_1..qB of each canonical element in turn
};

const IndexCoefficients::Store* StoreOf(const IndexCoefficients& c) { return c.store_.get(); }

IndexCoefficients::IndexCoefficients(int N, std::size_t memoryBudget) : n_(N) {
    detail::CheckOrder(N);
    auto store = std::make_shared<Store>(N);
    std::vector<std::pair<int, int>> blocks;
    std::size_t total = 0;
    const std::size_t limit = memoryBudget / sizeof(long double);
    // Counting stops at the first block that passes the limit, so an order too large to cache
    // costs little here; total is then merely over the limit, not the full size.
    for (int n = 1; n <= N && total <= limit; ++n)
        for (int nu = n; nu <= N && total <= limit; ++nu) {
            blocks.emplace_back(n, nu);
            store->blockStart.push_back(total);
            total += BlockSize(n, nu);
        }
    if (total <= limit) {
        store->cached = true;
        store->parts.resize(total);
        // Each job writes only its own range from blockStart, so no lock is needed. IndexParts
        // must yield exactly LastQA + 1 and LastQB entries, or one block would run into the next.
        RunParallel(blocks.size(), ThreadsFor(0, blocks.size()), [&](std::size_t b) {
            thread_local std::vector<long double> alpha, beta;
            const auto [n, nu] = blocks[b];
            correctly_rounded::FamilyWriter families(N);
            long double* out = store->parts.data() + store->blockStart[b];
            for (int m = -n; m <= n; ++m)
                for (int mu = std::max(m, -nu); mu <= nu; ++mu) {
                    detail::IndexParts(families, m, n, mu, nu, alpha, beta);
                    out = std::copy(alpha.begin(), alpha.end(), out);
                    out = std::copy(beta.begin(), beta.end(), out);
                }
        });
    } else {
        store->blockStart.clear();
    }
    store_ = std::move(store);
}

int IndexCoefficients::N() const { return n_; }
bool IndexCoefficients::Cached() const { return store_->cached; }

namespace {

// sum_q weight_q row[p_q], p_q = first - 2q.
Complex WeightedSum(const long double* weight, std::size_t count, const Complex* row, int first) {
    long double re = 0.0L, im = 0.0L;
    const Complex* at = row + first;
    // With first = 5 and count = 3 this reads row[5], row[3] and row[1].
    for (std::size_t q = 0; q < count; ++q, at -= 2) {
        re += weight[q] * at->real();
        im += weight[q] * at->imag();
    }
    return {re, im};
}

// (x + iy) (a + ib) and i (x + iy) (a + ib), written out.
Complex Times(const Complex& u, const Complex& v) {
    return {u.real() * v.real() - u.imag() * v.imag(), u.real() * v.imag() + u.imag() * v.real()};
}
Complex ITimes(const Complex& u, const Complex& v) {
    const Complex t = Times(u, v);
    return {-t.imag(), t.real()};
}

// Turns the parts of one canonical element into entries of both matrices. It keeps references, so
// the store, the waves and the output must outlive it, and A and B must already have their full
// size.
class MatrixFiller {
public:
    MatrixFiller(const IndexCoefficients::Store& store, const detail::WaveTable& waves, Normalization z, Matrices& out)
        : store_(store), waves_(waves), z_(z), out_(out), size_(static_cast<std::size_t>(MatrixSize(out.N))) {}

    // The canonical element (m, n, mu, nu) and its images, from its parts.
    void Fill(int m, int n, int mu, int nu, const long double* alpha, std::size_t countA, const long double* beta,
              std::size_t countB) {
        // Canonical means n <= nu and mu >= m, so s >= 0, as Row requires. For (m, n, mu, nu) =
        // (0, 1, 1, 2) the images are (0, 1, -1, 2), (-1, 2, 0, 1) and (1, 2, 0, 1), with K = 1/6
        // and rho = 5/9.
        const int s = mu - m;
        const Complex* row = waves_.Row(s);
        const Complex sumA = WeightedSum(alpha, countA, row, n + nu);
        const Complex sumB = countB == 0 ? Complex{} : WeightedSum(beta, countB, row, n + nu - 1);
        // An image whose order difference is -s takes the conjugate phase.
        const Complex phase = waves_.Phase(s), conjugate = waves_.Phase(-s);
        const detail::Factorials& f = store_.factorials;
        Put(m, n, mu, nu, Times(phase, sumA), ITimes(phase, sumB));
        const long double sign = s % 2 == 0 ? 1.0L : -1.0L;
        const long double K = f(n + m) * f(nu - mu) / (f(n - m) * f(nu + mu));
        // At s = 0 this image is (-m, n, -m, nu), which is canonical itself and gets its own call.
        if (s > 0) Put(-m, n, -mu, nu, Times(conjugate, sign * K * sumA), ITimes(conjugate, -sign * K * sumB));
        // For n = nu the swapped element (-mu, n, -m, n) is canonical too, so only unequal degrees
        // need the swap.
        if (n < nu) {
            const long double rho = ((m + n + mu + nu) % 2 == 0 ? 1.0L : -1.0L) * static_cast<long double>(2 * nu + 1) *
                                    static_cast<long double>(n * (n + 1)) /
                                    (static_cast<long double>(2 * n + 1) * static_cast<long double>(nu * (nu + 1)));
            Put(-mu, nu, -m, n, Times(phase, rho * sumA), ITimes(phase, -rho * sumB));
            if (s > 0)
                Put(mu, nu, m, n, Times(conjugate, sign * K * rho * sumA), ITimes(conjugate, sign * K * rho * sumB));
        }
    }

private:
    void Put(int m, int n, int mu, int nu, Complex a, Complex b) {
        // The factor depends on the target's own indices, so it is applied here, after Fill has
        // used the symmetries on the unnormalized sums.
        if (z_ == Normalization::Xu) {
            const Complex factor = detail::XuFactor(store_.factorials, m, n, mu, nu);
            a = Times(a, factor);
            b = Times(b, factor);
        }
        const std::size_t at =
            static_cast<std::size_t>(MatrixIndex(n, m)) * size_ + static_cast<std::size_t>(MatrixIndex(nu, mu));
        out_.A[at] = a;
        out_.B[at] = b;
    }

    const IndexCoefficients::Store& store_;
    const detail::WaveTable& waves_;
    Normalization z_;
    Matrices& out_;
    std::size_t size_;
};

}  // namespace

Matrices TranslationMatrices(const IndexCoefficients& c, const Displacement& d, Wave w, Normalization z) {
    detail::CheckDisplacement(d);
    const int N = c.N();
    const IndexCoefficients::Store& store = *StoreOf(c);
    // Orders reach s = 2N, at m = -N and mu = N, and the A sums start at degree n + nu, up to 2N.
    const detail::WaveTable waves(2 * N + 1, 2 * N, d, w);
    Matrices out{N, {}, {}};
    const std::size_t size = static_cast<std::size_t>(MatrixSize(N));
    out.A.assign(size * size, Complex{});
    out.B.assign(size * size, Complex{});
    MatrixFiller filler(store, waves, z, out);

    std::vector<long double> alpha, beta;
    std::unique_ptr<correctly_rounded::FamilyWriter> families;
    if (!store.cached) families = std::make_unique<correctly_rounded::FamilyWriter>(N);
    const long double* at = store.parts.data();
    // The cached parts carry no index of their own: at simply walks through them. The visiting
    // order must therefore equal the constructor's: n, then nu from n, then m, then mu. For n = nu
    // = 1, m = mu = -1 the step is 2 + 1 = 3 values.
    detail::ForEachCanonical(N, [&](int m, int n, int mu, int nu) {
        const int s = mu - m;
        const auto countA = static_cast<std::size_t>(LastQA(n, nu, s) + 1);
        const auto countB = static_cast<std::size_t>(LastQB(n, nu, s));
        if (store.cached) {
            filler.Fill(m, n, mu, nu, at, countA, at + countA, countB);
            at += countA + countB;
        } else {
            detail::IndexParts(*families, m, n, mu, nu, alpha, beta);
            filler.Fill(m, n, mu, nu, alpha.data(), alpha.size(), beta.data(), beta.size());
        }
    });
    return out;
}

std::vector<Matrices> TranslationMatrices(const IndexCoefficients& c, std::span<const Displacement> ds, Wave w,
                                          Normalization z, unsigned threads) {
    // Checked before any thread starts, so a bad displacement fails before work is spent on the
    // others.
    for (const Displacement& d : ds) detail::CheckDisplacement(d);
    std::vector<Matrices> out(ds.size());
    // Each job assigns only its own out[i], so results keep the order of ds whichever thread
    // finishes first.
    RunParallel(ds.size(), ThreadsFor(threads, ds.size()),
                [&](std::size_t i) { out[i] = TranslationMatrices(c, ds[i], w, z); });
    return out;
}

}  // namespace gaunt::translation
