// Correctly rounded tables and single coefficients, side by side with the
// window's recursion table for the same N and n (both in memory). The table
// counter exact_path_share gives the share of the values that the proven
// error bound left to exact rational rounding.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "bench_support.h"
#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include "exact_path_probe.h"

using gaunt::kernel::TableRunEnd;
using gaunt::kernel::GenerateCoefficientRecords;

namespace {

namespace cr = gaunt::correctly_rounded;

void BM_RecursionTable(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    for (auto _ : state) {
        benchsupport::MemorySink sink(static_cast<std::size_t>(cr::TableRecordCount(N, n)));
        if (GenerateCoefficientRecords(N, n, sink, [] { return false; }) != TableRunEnd::Complete)
            state.SkipWithError("the recursion table did not complete");
        benchmark::DoNotOptimize(sink.bytes().size());
    }
    state.counters["records_per_second"] = benchmark::Counter(static_cast<double>(cr::TableRecordCount(N, n)),
                                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RecursionTable)->Args({20, 20})->Unit(benchmark::kMillisecond);

// The whole table by `threads` threads, each computing one contiguous range
// of groups (threads = 1: Table itself).
void BM_CorrectlyRoundedTable(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0)), n = static_cast<int>(state.range(1));
    const int threads = static_cast<int>(state.range(2));
    const std::int64_t records = cr::TableRecordCount(N, n), groups = cr::TableGroupCount(N, n);
    cr::Table(1, 1);  // the shared factorial tables are built outside the timing
    const std::uint64_t exactBefore = cr::probe::ExactPathCount();
    std::int64_t computed = 0;
    for (auto _ : state) {
        if (threads == 1) {
            benchmark::DoNotOptimize(cr::Table(N, n).data());
        } else {
            std::vector<std::vector<long double>> parts(static_cast<std::size_t>(threads));
            std::vector<std::thread> workers;
            for (int t = 0; t < threads; ++t)
                workers.emplace_back([&, t] {
                    const std::int64_t first = groups * t / threads, last = groups * (t + 1) / threads;
                    cr::TableGroups(N, n, first, last - first, parts[static_cast<std::size_t>(t)]);
                });
            for (std::thread& w : workers) w.join();
            benchmark::DoNotOptimize(parts.data());
        }
        computed += records;
    }
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["exact_path_share"] =
        static_cast<double>(cr::probe::ExactPathCount() - exactBefore) / static_cast<double>(computed);
    state.counters["records"] = static_cast<double>(records);
}
BENCHMARK(BM_CorrectlyRoundedTable)
    ->Args({20, 20, 1})
    ->Args({50, 50, 1})
    ->Args({50, 50, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One coefficient at n = nu = 100, over a spread of orders and degrees.
void BM_Coefficient_n100(benchmark::State& state) {
    struct Indices {
        int m, mu, p;
    };
    std::vector<Indices> spread;
    for (int m = -100; m <= 100; m += 25)
        for (int mu = -100; mu <= 100; mu += 20)
            for (int p = 200; p >= std::abs(m + mu); p -= 34) spread.push_back({m, mu, p});
    cr::Coefficient(0, 1, 0, 1, 0);
    std::size_t next = 0;
    for (auto _ : state) {
        const Indices& i = spread[next];
        benchmark::DoNotOptimize(cr::Coefficient(i.m, 100, i.mu, 100, i.p));
        if (++next == spread.size()) next = 0;
    }
    state.counters["spread"] = static_cast<double>(spread.size());
}
BENCHMARK(BM_Coefficient_n100)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
