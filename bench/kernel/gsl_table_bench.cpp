// For comparison: the 197,310 coefficients of the table N = n = 20 from two
// Wigner 3j symbols each (GSL), in double precision and without a file:
// a = (-1)^(m+mu) (2p+1) sqrt((n+m)!(nu+mu)!(p-m-mu)! / ((n-m)!(nu-mu)!(p+m+mu)!))
//     * 3j(n nu p; 0 0 0) * 3j(n nu p; m mu -m-mu).
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include <gsl/gsl_sf_coupling.h>

#include "bench_support.h"

namespace {

double GauntFrom3j(const benchsupport::TableEntry& e, const std::vector<double>& lnFactorial) {
    const int M = e.m + e.mu;
    if (e.p < std::abs(M)) return 0.0;
    const double ln = lnFactorial[e.n + e.m] + lnFactorial[e.nu + e.mu] + lnFactorial[e.p - M] -
                      lnFactorial[e.n - e.m] - lnFactorial[e.nu - e.mu] - lnFactorial[e.p + M];
    const double sign = (M % 2 == 0) ? 1.0 : -1.0;
    return sign * (2 * e.p + 1) * std::exp(0.5 * ln) *
           gsl_sf_coupling_3j(2 * e.n, 2 * e.nu, 2 * e.p, 0, 0, 0) *
           gsl_sf_coupling_3j(2 * e.n, 2 * e.nu, 2 * e.p, 2 * e.m, 2 * e.mu, -2 * M);
}

void BM_Gsl3j_Table_N20_n20(benchmark::State& state) {
    const auto entries = benchsupport::TableEntries(20, 20);
    std::vector<double> lnFactorial(100);
    for (std::size_t k = 0; k < lnFactorial.size(); ++k) lnFactorial[k] = std::lgamma(k + 1.0);
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& e : entries) sum += GauntFrom3j(e, lnFactorial);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(entries.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["records"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_Gsl3j_Table_N20_n20)->Unit(benchmark::kMillisecond);

}  // namespace
