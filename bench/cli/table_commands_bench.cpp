// "gaunt-tables all 20" end to end, and the single files it consists of, so
// that the whole can be set beside the sum of its parts. Each iteration
// writes into a fresh folder; making and removing it is not timed.
#include <benchmark/benchmark.h>

#include <sstream>
#include <stdexcept>

#include "gaunt_tables_cli.h"
#include "position_file.h"
#include "position_layout.h"
#include "scratch_dir.h"

namespace {

void RunOrFail(benchmark::State& state, const std::vector<std::string>& args) {
    std::ostringstream out, err;
    if (gaunt_cli::RunGauntTables(args, out, err) != gaunt_cli::ExitOk) state.SkipWithError(err.str().c_str());
}

template <typename Write>
void InFreshFolder(benchmark::State& state, Write write) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            gaunt_cli::ScratchDir dir;
            state.ResumeTiming();
            write(dir.path());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

void BM_All20(benchmark::State& state) {
    InFreshFolder(state, [&](const std::filesystem::path& dir) { RunOrFail(state, {"all", "20", "--dir", dir}); });
}
BENCHMARK(BM_All20)->Unit(benchmark::kMillisecond);

void BM_CoefficientFile20(benchmark::State& state) {
    const std::string n = std::to_string(state.range(0));
    InFreshFolder(state, [&](const std::filesystem::path& dir) {
        RunOrFail(state, {"coefficients", "20", n, "--dir", dir});
    });
}
BENCHMARK(BM_CoefficientFile20)->DenseRange(1, 20)->Unit(benchmark::kMillisecond);

void BM_PositionFile20(benchmark::State& state) {
    const std::int32_t n = static_cast<std::int32_t>(state.range(0));
    InFreshFolder(state, [&](const std::filesystem::path& dir) {
        positions::WritePositionFile(20, n, dir / positions::PositionFileName(20, n));
    });
}
BENCHMARK(BM_PositionFile20)->DenseRange(1, 20)->Unit(benchmark::kMillisecond);

// Checking all forty files (regeneration, look-ups, exact reference).
void BM_Verify20(benchmark::State& state) {
    gaunt_cli::ScratchDir dir;
    RunOrFail(state, {"all", "20", "--dir", dir.path()});
    for (auto _ : state) RunOrFail(state, {"verify", "20", "--dir", dir.path()});
}
BENCHMARK(BM_Verify20)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
