// For comparison: the 197,310 coefficients of the table N = n = 20 from two
// Wigner 3j symbols each (GSL), in double precision and without a file.
#include <benchmark/benchmark.h>

#include "gsl_gaunt.h"

namespace {

void BM_Gsl3j_Table_N20_n20(benchmark::State& state) {
    const auto entries = benchsupport::TableEntries(20, 20);
    const std::vector<double> lnFactorial = benchsupport::LnFactorials();
    for (auto _ : state) {
        double sum = 0.0;
        for (const auto& e : entries) sum += benchsupport::GauntFrom3j(e, lnFactorial);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(entries.size()), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["records"] = static_cast<double>(entries.size());
}
BENCHMARK(BM_Gsl3j_Table_N20_n20)->Unit(benchmark::kMillisecond);

}  // namespace
