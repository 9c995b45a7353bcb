// Single coefficients and whole coefficient files.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include <gaunt/kernel/Gaunt_recursive.h>
#include "bench_support.h"
#include <gaunt/kernel/coefficient_file_name.h>
#include <gaunt/kernel/coefficient_table.h>
#include "scratch_dir.h"

using gaunt::kernel::GauntByRecursion;
using gaunt::kernel::FlagLowered;
using gaunt::kernel::FlagRaised;
using gaunt::kernel::TableRunHost;
using gaunt::kernel::WriteCoefficientFile;
using gaunt::kernel::CoefficientFileName;
using gaunt::kernel::FactorialEvaluation;
using gaunt::kernel::TableRunOptions;

namespace {

// A spread of single requests: every record of the tables N = 20 with
// n = 1, 7, 14 and 20 (all orders, all degrees down to the last).
void BM_GauntByRecursion(benchmark::State& state) {
    // The list is built before the timed loop, so only the coefficient calls themselves are
    // measured.
    std::vector<benchsupport::TableEntry> entries;
    for (int n : {1, 7, 14, 20}) {
        const auto part = benchsupport::TableEntries(20, n);
        entries.insert(entries.end(), part.begin(), part.end());
    }
    std::size_t next = 0;
    for (auto _ : state) {
        // Reading at next is valid only while the list holds at least one entry.
        const auto& e = entries[next];
        benchmark::DoNotOptimize(GauntByRecursion(e.m, e.n, e.mu, e.nu, e.p));
        // Wraps to the first entry after the last, so a run of any length cycles through the whole
        // spread. A comparison does this without a division in the timed path.
        if (++next == entries.size()) next = 0;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GauntByRecursion);

// Writes the tables n = first..last of Wiscombe number N once per iteration.
void WriteTables(benchmark::State& state, int N, int first, int last, FactorialEvaluation factorials) {
    const gaunt::cli::ScratchDir scratch;
    std::int32_t stop = FlagLowered, aborted = FlagLowered;
    // The first callback does nothing, and the second drops its message and only raises aborted.
    // The host holds pointers to both flags, so they must outlive every write below. Nothing here
    // raises stop.
    const TableRunHost host{[] {}, [&](const std::string&) { aborted = FlagRaised; }, &stop, &aborted};
    TableRunOptions options;
    options.factorials = factorials;
    long records = 0;
    // Counted outside the timed loop: the sum of the table entries over n = first..last, which is
    // what one iteration writes.
    for (int n = first; n <= last; ++n) records += static_cast<long>(benchsupport::TableEntries(N, n).size());
    for (auto _ : state) {
        for (int n = first; n <= last; ++n) {
            const std::string file = (scratch.path() / CoefficientFileName(N, n)).string();
            WriteCoefficientFile(static_cast<std::int8_t>(N), static_cast<std::int8_t>(n), file, host, options);
            // Every iteration uses the same file names, so each file goes before its name comes
            // round again. The clock stands still meanwhile, which keeps the removal out of the
            // result.
            state.PauseTiming();
            ::unlink(file.c_str());
            state.ResumeTiming();
        }
    }
    // The flag is looked at once after the loop, so one aborted table in any iteration marks the
    // whole benchmark as failed.
    if (aborted != FlagLowered) state.SkipWithError("a table run did not complete");
    // The count is per iteration; the library multiplies it by the iterations and divides by the
    // time. 1000 records, 10 iterations and 2 s would give 5000 per second.
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["records"] = static_cast<double>(records);
}

void BM_WriteCoefficientFile_N20_n20(benchmark::State& state) {
    WriteTables(state, 20, 20, 20, FactorialEvaluation::OncePerRun);
}
BENCHMARK(BM_WriteCoefficientFile_N20_n20)->Unit(benchmark::kMillisecond);

// The same table with every factorial evaluated where a formula names it.
void BM_WriteCoefficientFile_N20_n20_FactorialsEveryCall(benchmark::State& state) {
    WriteTables(state, 20, 20, 20, FactorialEvaluation::EveryCall);
}
BENCHMARK(BM_WriteCoefficientFile_N20_n20_FactorialsEveryCall)->Unit(benchmark::kMillisecond);

void BM_WriteCoefficientFile_N20_AllSplitValues(benchmark::State& state) {
    // One iteration here writes twenty tables, n = 1 to 20, and so pauses the clock twenty times.
    WriteTables(state, 20, 1, 20, FactorialEvaluation::OncePerRun);
}
BENCHMARK(BM_WriteCoefficientFile_N20_AllSplitValues)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
