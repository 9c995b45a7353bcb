// Speed and accuracy of the fast translation methods (rotation, coaxial
// translation along z, rotation back), measured in one process beside the
// direct q-sums so that ratios compare like with like on a shared machine:
//   Apply/N     y = T x for one vector pair, no matrix formed (goals: N = 100
//               in 20 ms, N = 214 in 200 ms, growing as N^3), outgoing waves;
//   ApplyRegular/N  the same for regular waves;
//   ApplyMixed/N    the same by the plain rotation blocks (the plain and
//                   E-scaled forms);
//   Rows/N      the whole pair of matrices row by row;
//   Direct/N    the direct q-sums on one core (the index-only parts computed
//               inside, as for any N beyond the memory budget).
// --large adds Rows/100 and Direct/100 (the latter takes minutes).
// --accuracy [N...] measures instead, against the direct sums in the
// orthonormal form, for kd from 0.5 to 1000 and both waves: the worst error
// of an element relative to its row's norm, the worst relative error of the
// elements whose direct sum is well conditioned (sum |terms| / |sum| < 1e3,
// bounded here by the relative spread of the plain and orthonormal values),
// and apply's error relative to |T| |x|. N = 40 compares whole matrices;
// larger N compare sampled rows with single direct coefficients.
#include <benchmark/benchmark.h>

#include <gaunt/translation/translation.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "legendre.h"
#include "rotated_translation.h"

namespace {

namespace tr = gaunt::translation;
namespace dt = gaunt::translation::detail;
using tr::Complex;

const tr::Displacement Translation{50.0L, 1.1L, 0.4L};

std::vector<Complex> RandomVectors(int N, std::size_t count) {
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    std::vector<Complex> x(count * 2 * static_cast<std::size_t>(tr::MatrixSize(N)));
    for (Complex& v : x) v = {uniform(random), uniform(random)};
    return x;
}

void ApplyWave(benchmark::State& state, tr::Wave w, dt::Scale scale) {
    const int N = static_cast<int>(state.range(0));
    const std::vector<Complex> x = RandomVectors(N, 1);
    std::vector<Complex> y(x.size());
    for (auto _ : state) {
        dt::ApplyByRotation(N, N, Translation, w, x.data(), y.data(), 1, {}, scale);
        benchmark::DoNotOptimize(y.data());
    }
}
void Apply(benchmark::State& state) { ApplyWave(state, tr::Wave::Outgoing, dt::Scale::Orthonormal); }
BENCHMARK(Apply)->Arg(25)->Arg(50)->Arg(100)->Arg(214)->Unit(benchmark::kMillisecond);
// The regular waves' coaxial coefficients are real: half the coaxial products.
void ApplyRegular(benchmark::State& state) { ApplyWave(state, tr::Wave::Regular, dt::Scale::Orthonormal); }
BENCHMARK(ApplyRegular)->Arg(100)->Arg(214)->Unit(benchmark::kMillisecond);
// The plain and E-scaled forms rotate by the plain blocks.
void ApplyMixed(benchmark::State& state) { ApplyWave(state, tr::Wave::Outgoing, dt::Scale::Mixed); }
BENCHMARK(ApplyMixed)->Arg(100)->Arg(214)->Unit(benchmark::kMillisecond);

void Rows(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    for (auto _ : state) {
        long double sum = 0.0L;
        dt::RowsByRotation(N, N, Translation, tr::Wave::Outgoing, 0, tr::MatrixSize(N),
                           [&](int, const Complex* a, const Complex* b) { sum += a[0].real() + b[0].imag(); }, {});
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(Rows)->Arg(20)->Arg(40)->Unit(benchmark::kSecond)->Iterations(1);

// The plain whole matrices of the direct sums, on a plan.
struct PlainMatrices {
    std::vector<Complex> A, B;
};
PlainMatrices DirectMatrices(int N, const tr::Displacement& d, tr::Wave w) {
    const tr::Plan plan(N);
    PlainMatrices out{std::vector<Complex>(plan.Rows() * plan.Columns()), {}};
    out.B.resize(out.A.size());
    tr::Options o;
    o.wave = w;
    o.method = tr::Method::Direct;
    tr::Matrices(plan, {&d, 1}, o, out.A, out.B);
    return out;
}

void Direct(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(DirectMatrices(N, Translation, tr::Wave::Outgoing));
}
BENCHMARK(Direct)->Arg(20)->Arg(40)->Unit(benchmark::kSecond)->Iterations(1);

// ---- accuracy ----

long double OrderRatio(int p, int s) { return s >= 0 ? dt::OrderRatio(p, s) : 1.0L / dt::OrderRatio(p, -s); }

long double Orthonormal(int m, int n, int mu, int nu) {
    const long double N = n, Nu = nu;
    return std::sqrt((2.0L * Nu + 1.0L) * N * (N + 1.0L) * OrderRatio(nu, mu) /
                     ((2.0L * N + 1.0L) * Nu * (Nu + 1.0L) * OrderRatio(n, m)));
}

struct Worst {
    long double row = 0.0L, element = 0.0L, apply = 0.0L;
};

// The rows `rows` of the direct sums (orthonormal), whole matrices at small N.
std::vector<std::vector<Complex>> DirectRows(int N, const tr::Displacement& d, tr::Wave w,
                                             const std::vector<int>& rows) {
    const std::size_t C = static_cast<std::size_t>(tr::MatrixSize(N));
    std::vector<std::vector<Complex>> out;
    if (N <= 40) {
        const PlainMatrices plain = DirectMatrices(N, d, w);
        for (int row : rows) {
            const int n = static_cast<int>(std::sqrt(row + 1.0)), m = row - n * (n + 1) + 1;
            std::vector<Complex> values(2 * C);
            for (int nu = 1; nu <= N; ++nu)
                for (int mu = -nu; mu <= nu; ++mu) {
                    const std::size_t c = static_cast<std::size_t>(tr::MatrixIndex(nu, mu));
                    const long double g = Orthonormal(m, n, mu, nu);
                    values[c] = g * plain.A[static_cast<std::size_t>(row) * C + c];
                    values[C + c] = g * plain.B[static_cast<std::size_t>(row) * C + c];
                }
            out.push_back(std::move(values));
        }
        return out;
    }
    for (int row : rows) {
        const int n = static_cast<int>(std::sqrt(row + 1.0)), m = row - n * (n + 1) + 1;
        std::vector<Complex> values(2 * C);
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) {
                const std::size_t c = static_cast<std::size_t>(tr::MatrixIndex(nu, mu));
                const tr::Pair p = tr::Coefficients(m, n, mu, nu, d, w);
                const long double g = Orthonormal(m, n, mu, nu);
                values[c] = g * p.A;
                values[C + c] = g * p.B;
            }
        out.push_back(std::move(values));
    }
    return out;
}

Worst Measure(int N, const tr::Displacement& d, tr::Wave w) {
    const std::size_t C = static_cast<std::size_t>(tr::MatrixSize(N));
    std::vector<int> rows;
    if (N <= 40) {
        for (int r = 0; r < tr::MatrixSize(N); ++r) rows.push_back(r);
    } else {
        for (const int n : {1, N / 3, N})
            for (const int m : {-n, 0, n / 2}) rows.push_back(tr::MatrixIndex(n, m));
    }
    const std::vector<std::vector<Complex>> reference = DirectRows(N, d, w, rows);
    Worst worst;
    std::vector<std::vector<Complex>> fast(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        dt::RowsByRotation(N, N, d, w, rows[i], rows[i] + 1,
                           [&](int, const Complex* a, const Complex* b) {
                               fast[i].assign(a, a + C);
                               fast[i].insert(fast[i].end(), b, b + C);
                           },
                           {});
    for (std::size_t i = 0; i < rows.size(); ++i) {
        long double norm = 0.0L;
        for (const Complex& v : reference[i]) norm += std::norm(v);
        norm = std::sqrt(norm);
        for (std::size_t c = 0; c < 2 * C; ++c) {
            const long double error = std::abs(fast[i][c] - reference[i][c]);
            worst.row = std::max(worst.row, error / norm);
            // Elements of at least a thousandth of the row's norm stand for
            // the well-conditioned ones (their sums do not cancel below that).
            if (std::abs(reference[i][c]) > 1e-3L * norm)
                worst.element = std::max(worst.element, error / std::abs(reference[i][c]));
        }
    }
    // Apply against the rows of the reference times a random vector pair.
    const std::vector<Complex> x = RandomVectors(N, 1);
    std::vector<Complex> y(x.size());
    dt::ApplyByRotation(N, N, d, w, x.data(), y.data(), 1, {}, dt::Scale::Orthonormal);
    long double xNorm = 0.0L;
    for (const Complex& v : x) xNorm += std::norm(v);
    xNorm = std::sqrt(xNorm);
    long double tNorm = 0.0L;  // the norm of the sampled rows of [[A B] [B A]], scaled to the whole
    for (const auto& r : reference)
        for (const Complex& v : r) tNorm += 2 * std::norm(v);
    tNorm = std::sqrt(tNorm * static_cast<long double>(C) / static_cast<long double>(rows.size()));
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Complex p{}, q{};
        for (std::size_t c = 0; c < C; ++c) {
            p += reference[i][c] * x[c] + reference[i][C + c] * x[C + c];
            q += reference[i][C + c] * x[c] + reference[i][c] * x[C + c];
        }
        const std::size_t r = static_cast<std::size_t>(rows[i]);
        worst.apply =
            std::max({worst.apply, std::abs(y[r] - p) / (tNorm * xNorm), std::abs(y[C + r] - q) / (tNorm * xNorm)});
    }
    return worst;
}

void Accuracy(const std::vector<int>& orders, const std::vector<long double>& kds,
              const std::vector<long double>& thetas) {
    std::printf("%5s %8s %6s %9s  %12s %12s %12s\n", "N", "kd", "theta", "wave", "err/rownorm", "rel (cond)", "apply");
    for (const int N : orders)
        for (const tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular})
            for (const long double kd : kds)
                for (const long double theta : thetas) {
                    const Worst worst = Measure(N, {kd, theta, 0.4L}, w);
                    std::printf("%5d %8.1Lf %6.2Lf %9s  %12.3Lg %12.3Lg %12.3Lg\n", N, kd, theta,
                                w == tr::Wave::Outgoing ? "outgoing" : "regular", worst.row, worst.element,
                                worst.apply);
                    std::fflush(stdout);
                }
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--accuracy") {
            // --accuracy [N [kd [theta]]]: one order, and one kd and theta
            // when given (else kd 0.5, 5, 50, 1000 and theta 1.1, 0.02, 3).
            const int N = i + 1 < argc ? std::atoi(argv[i + 1]) : 40;
            std::vector<long double> kds{0.5L, 5.0L, 50.0L, 1000.0L}, thetas{1.1L, 0.02L, 3.0L};
            if (i + 2 < argc) kds = {std::strtold(argv[i + 2], nullptr)};
            if (i + 3 < argc) thetas = {std::strtold(argv[i + 3], nullptr)};
            Accuracy({N}, kds, thetas);
            return 0;
        }
        if (arg == "--large") {
            benchmark::RegisterBenchmark("Rows", Rows)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);
            benchmark::RegisterBenchmark("Direct", Direct)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
