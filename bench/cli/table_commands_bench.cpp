// gaunt-tables in-process: "all 20" on one thread and on every core, its
// check "verify 20", and correctly rounded tables on every core. Each
// writing iteration starts from a fresh folder; making and removing it is
// not timed. Whole processes are timed side by side with bench_in_fresh_folder instead.
#include <benchmark/benchmark.h>

#include <sstream>

#include "gaunt_tables_cli.h"
#include "scratch_dir.h"

namespace {

void RunOrFail(benchmark::State& state, const std::vector<std::string>& args) {
    std::istringstream in;
    std::ostringstream out, err;
    if (gaunt::cli::RunGauntTables(args, {in, out, err}) != gaunt::cli::ExitOk) state.SkipWithError(err.str().c_str());
}

template <typename Write>
void InFreshFolder(benchmark::State& state, Write write) {
    for (auto _ : state) {
        state.PauseTiming();
        {
            gaunt::cli::ScratchDir dir;
            state.ResumeTiming();
            write(dir.path().string());
            state.PauseTiming();
        }
        state.ResumeTiming();
    }
}

// all 20 with the given number of threads.
void BM_All20(benchmark::State& state) {
    const std::string threads = std::to_string(state.range(0));
    InFreshFolder(state, [&](const std::string& dir) {
        RunOrFail(state, {"all", "20", "--threads", threads, "--dir", dir});
    });
}
BENCHMARK(BM_All20)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Verify20(benchmark::State& state) {
    gaunt::cli::ScratchDir dir;
    RunOrFail(state, {"all", "20", "--dir", dir.path().string()});
    const std::string threads = std::to_string(state.range(0));
    for (auto _ : state) RunOrFail(state, {"verify", "20", "--threads", threads, "--dir", dir.path().string()});
}
BENCHMARK(BM_Verify20)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One correctly rounded table, its groups on every core.
void BM_CorrectlyRoundedTable(benchmark::State& state) {
    const std::string N = std::to_string(state.range(0));
    InFreshFolder(state, [&](const std::string& dir) {
        RunOrFail(state, {"coefficients", N, N, "--exact", "--dir", dir});
    });
}
BENCHMARK(BM_CorrectlyRoundedTable)->Arg(20)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
