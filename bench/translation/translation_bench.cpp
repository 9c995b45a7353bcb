// Speed of the translation matrices, measured in one process so that the
// ratios compare like with like on a shared machine:
//   First/40    the index-only parts of N = 40 built (on every core) and one
//               matrix pair, as a program needing one translation pays;
//   Next/40     a further translation of the same N, the parts reused
//               (goal: at most 0.3 times First/40);
//   OneCore/N   the uncached path (parts computed inside the translation)
//               on one core, measured once; N = 100 (goal: 30 s) only with
//               the option --large, as its matrices alone take 6.6 GB;
//   Many/T      16 translations at N = 20 sharing one set of parts on T
//               threads (goal: T = 2 at least 1.8 times as fast as T = 1).
#include <benchmark/benchmark.h>

#include <gaunt/translation/translation.h>

#include <string>
#include <vector>

namespace {

namespace tr = gaunt::translation;

const tr::Displacement Translation{12.5L, 1.1L, 0.4L};

void First(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    for (auto _ : state) {
        const tr::IndexCoefficients index(N);
        benchmark::DoNotOptimize(tr::TranslationMatrices(index, Translation, tr::Wave::Outgoing));
    }
}
BENCHMARK(First)->Arg(40)->Unit(benchmark::kSecond)->Iterations(1);

void Next(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const tr::IndexCoefficients index(N);
    for (auto _ : state) benchmark::DoNotOptimize(tr::TranslationMatrices(index, Translation, tr::Wave::Outgoing));
}
BENCHMARK(Next)->Arg(40)->Unit(benchmark::kSecond)->Iterations(3);

void OneCore(benchmark::State& state) {
    const int N = static_cast<int>(state.range(0));
    const tr::IndexCoefficients index(N, 0);
    for (auto _ : state) benchmark::DoNotOptimize(tr::TranslationMatrices(index, Translation, tr::Wave::Outgoing));
}
BENCHMARK(OneCore)->Arg(20)->Arg(40)->Unit(benchmark::kSecond)->Iterations(1);

void Many(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    static const tr::IndexCoefficients index(20);
    std::vector<tr::Displacement> ds;
    for (int i = 0; i < 16; ++i) ds.push_back({2.0L + i, 0.1L * i, 0.3L * i});
    for (auto _ : state)
        benchmark::DoNotOptimize(
            tr::TranslationMatrices(index, ds, tr::Wave::Outgoing, tr::Normalization::Plain, threads));
}
BENCHMARK(Many)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(4);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--large")
            benchmark::RegisterBenchmark("OneCore", OneCore)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
