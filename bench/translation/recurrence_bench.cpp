// Whole matrices by the recurrences beside the rotation rows, in one process
// so that ratios compare like with like on a shared machine:
//   Rotation/N, Recurrence/N  the whole pair A, B (orthonormal) into the
//                             caller's buffers (--large adds N = 100 by rotation);
// --memory N   the peak resident memory of one whole-matrix request through
//              a plan (the caller's result included) over the result's bytes;
// --accuracy [N...] the worst error of an element relative to its row's
//              norm against the direct sums (whole matrices up to N = 40,
//              sampled rows above), for kd from 0.5 to 1000, both waves;
// --accuracy-used [N...] the same where plans take the recurrence
//              (outgoing waves, kd up to N); --versus-rotation takes the
//              rotation's rows as the reference instead (fast at N = 100).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <gaunt/translation/translation.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "legendre.h"
#include "recurrence.h"
#include "rotated_translation.h"

namespace {

namespace tr = gaunt::translation;
namespace dt = gaunt::translation::detail;
using tr::Complex;

const tr::Displacement Translation{50.0L, 1.1L, 0.4L};

std::size_t Size(int N) { return static_cast<std::size_t>(tr::MatrixSize(N)); }

void WholeByRotation(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const std::size_t C = Size(N);
    std::vector<Complex> A(C * C), B(C * C);
    for (auto _ : state) {
        dt::RowsByRotation(N, N, Translation, tr::Wave::Outgoing, 0, tr::MatrixSize(N),
                           [&](int row, const Complex* a, const Complex* b) {
                               std::copy(a, a + C, A.begin() + static_cast<std::ptrdiff_t>(row * C));
                               std::copy(b, b + C, B.begin() + static_cast<std::ptrdiff_t>(row * C));
                           },
                           {});
        benchmark::DoNotOptimize(A.data());
    }
}

void WholeByRecurrence(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const std::size_t C = Size(N);
    std::vector<Complex> A(C * C), B(C * C);
    for (auto _ : state) {
        dt::MatricesByRecurrence(N, N, Translation, tr::Wave::Outgoing, {0, C, C, A.data(), B.data()}, [] {});
        benchmark::DoNotOptimize(A.data());
    }
}

// ---- memory ----

int Memory(int N) {
    const tr::Plan plan(N);
    const std::size_t elements = plan.Rows() * plan.Columns();
    std::vector<Complex> A(elements), B(elements);
    tr::Options o;
    o.normalization = tr::Normalization::Orthonormal;
    tr::Matrices(plan, {&Translation, 1}, o, A, B);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double peak = static_cast<double>(usage.ru_maxrss) * 1024.0;
    const double result = 2.0 * static_cast<double>(elements) * sizeof(Complex);
    std::printf("N = %d: peak resident %.3g bytes, result %.3g bytes, ratio %.4f\n", N, peak, result, peak / result);
    return 0;
}

// ---- accuracy ----

long double OrderRatio(int p, int s) { return s >= 0 ? dt::OrderRatio(p, s) : 1.0L / dt::OrderRatio(p, -s); }

// gamma_{mu nu}/gamma_mn.
long double Orthonormal(int m, int n, int mu, int nu) {
    const long double N = n, Nu = nu;
    return std::sqrt((2.0L * Nu + 1.0L) * N * (N + 1.0L) * OrderRatio(nu, mu) /
                     ((2.0L * N + 1.0L) * Nu * (Nu + 1.0L) * OrderRatio(n, m)));
}

// Rows `rows` of the direct sums (orthonormal): A then B, C values each.
std::vector<std::vector<Complex>> DirectRows(int N, const tr::Displacement& d, tr::Wave w,
                                             const std::vector<int>& rows) {
    const std::size_t C = Size(N);
    std::vector<std::vector<Complex>> out;
    if (N <= 40) {
        const tr::Plan plan(N);
        std::vector<Complex> A(C * C), B(C * C);
        tr::Options o;
        o.wave = w;
        o.method = tr::Method::Direct;
        o.normalization = tr::Normalization::Orthonormal;
        tr::Matrices(plan, {&d, 1}, o, A, B);
        for (int row : rows) {
            std::vector<Complex> values(A.begin() + row * static_cast<std::ptrdiff_t>(C),
                                        A.begin() + (row + 1) * static_cast<std::ptrdiff_t>(C));
            values.insert(values.end(), B.begin() + row * static_cast<std::ptrdiff_t>(C),
                          B.begin() + (row + 1) * static_cast<std::ptrdiff_t>(C));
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

// The rows `rows` by rotation (orthonormal): A then B.
std::vector<std::vector<Complex>> RotationRows(int N, const tr::Displacement& d, tr::Wave w,
                                               const std::vector<int>& rows) {
    std::vector<std::vector<Complex>> out;
    for (int row : rows)
        dt::RowsByRotation(N, N, d, w, row, row + 1,
                           [&](int, const Complex* a, const Complex* b) {
                               std::vector<Complex> values(a, a + Size(N));
                               values.insert(values.end(), b, b + Size(N));
                               out.push_back(std::move(values));
                           },
                           {});
    return out;
}

bool VersusRotation = false;  // the reference: the direct sums, or the rotation's rows

// The worst error relative to the row's norm, and the worst relative error
// of the elements above a thousandth of their row's norm.
std::pair<long double, long double> Measure(int N, const tr::Displacement& d, tr::Wave w) {
    const std::size_t C = Size(N);
    std::vector<int> rows;
    if (N <= 40) {
        for (int r = 0; r < tr::MatrixSize(N); ++r) rows.push_back(r);
    } else {
        for (const int n : {1, N / 3, N - 1, N})
            for (const int m : {-n, -n / 3, 0, n / 2, n}) rows.push_back(tr::MatrixIndex(n, m));
    }
    const std::vector<std::vector<Complex>> reference =
        VersusRotation ? RotationRows(N, d, w, rows) : DirectRows(N, d, w, rows);
    std::vector<Complex> A(C * C), B(C * C);
    dt::MatricesByRecurrence(N, N, d, w, {0, C, C, A.data(), B.data()}, [] {});
    long double row = 0.0L, element = 0.0L;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        long double norm = 0.0L;
        for (const Complex& v : reference[i]) norm += std::norm(v);
        norm = std::sqrt(norm);
        const std::size_t r = static_cast<std::size_t>(rows[i]);
        for (std::size_t c = 0; c < 2 * C; ++c) {
            const Complex value = c < C ? A[r * C + c] : B[r * C + c - C];
            const long double error = std::abs(value - reference[i][c]);
            row = std::max(row, error / norm);
            if (std::abs(reference[i][c]) > 1e-3L * norm)
                element = std::max(element, error / std::abs(reference[i][c]));
        }
    }
    return {row, element};
}

int Accuracy(const std::vector<int>& orders, bool usedOnly) {
    std::printf("%5s %8s %6s %9s  %12s %12s\n", "N", "kd", "theta", "wave", "err/rownorm", "rel (>1e-3)");
    for (const int N : orders)
        for (const tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular})
            for (const long double kd : {0.5L, 5.0L, 20.0L, 50.0L, 100.0L, 150.0L, 1000.0L})
                for (const long double theta : {0.3L, 1.1L, 2.9L}) {
                    if (usedOnly && (w == tr::Wave::Regular || kd > N)) continue;
                    const auto [row, element] = Measure(N, {kd, theta, 0.4L}, w);
                    std::printf("%5d %8.1Lf %6.2Lf %9s  %12.3Lg %12.3Lg\n", N, kd, theta,
                                w == tr::Wave::Outgoing ? "outgoing" : "regular", row, element);
                    std::fflush(stdout);
                }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 3 && std::strcmp(argv[1], "--memory") == 0) return Memory(std::atoi(argv[2]));
    const bool used = argc >= 2 && std::strcmp(argv[1], "--accuracy-used") == 0;
    if (argc >= 2 && (std::strcmp(argv[1], "--accuracy") == 0 || used)) {
        std::vector<int> orders;
        for (int i = 2; i < argc; ++i) {
            if (std::strcmp(argv[i], "--versus-rotation") == 0)
                VersusRotation = true;
            else
                orders.push_back(std::atoi(argv[i]));
        }
        if (orders.empty()) orders = {40, 100};
        return Accuracy(orders, used);
    }
    bool large = false;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--large") == 0)
            large = true;
        else
            rest.push_back(argv[i]);
    }
    auto* rotation =
        benchmark::RegisterBenchmark("Rotation", WholeByRotation)->Arg(10)->Arg(16)->Arg(25)->Arg(40)->Arg(50)->Arg(70);
    if (large) rotation->Arg(100);
    rotation->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Recurrence", WholeByRecurrence)
        ->Arg(10)
        ->Arg(16)
        ->Arg(25)
        ->Arg(40)
        ->Arg(50)
        ->Arg(70)
        ->Arg(100)
        ->Unit(benchmark::kMillisecond);
    int count = static_cast<int>(rest.size());
    benchmark::Initialize(&count, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
