// Speed and memory of the translation plans, measured in one process so
// that the ratios compare like with like on a shared machine:
//   Whole/<method>/N   the whole pair A, B of one translation into memory
//                      taken once, one core; the direct method's index
//                      parts made before the clock starts;
//   Apply/<method>/N   p' = A p + B q, q' = B p + A q for one vector;
//   Many/T             100 displacements at N = 30, one vector each, by the
//                      fast method on T threads (goal: T = 2 at least 1.8
//                      times as fast as T = 1);
//   Large/100          (option --large; 6.6 GB) the whole pair at N = 100
//                      by the fast method (goal: 10 s on one core), with
//                      the process's peak memory over the result's size
//                      (goal: at most 1.1); run it alone for a clean peak.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <gaunt/translation/translation.h>

#include <memory>
#include <string>
#include <vector>

namespace {

namespace tr = gaunt::translation;

const tr::Displacement Translation{12.5L, 1.1L, 0.4L};

tr::Options OptionsOf(tr::Method method, unsigned threads = 1) {
    tr::Options o;
    o.method = method;
    o.threads = threads;
    return o;
}

// The plan of N with its direct parts made (a first, tiny request).
const tr::Plan& ReadyPlan(int N) {
    static std::vector<std::unique_ptr<tr::Plan>> plans(tr::MaxOrder + 1);
    auto& plan = plans[static_cast<std::size_t>(N)];
    if (!plan) {
        plan = std::make_unique<tr::Plan>(N);
        std::vector<tr::Complex> A(plan->Columns()), B(plan->Columns());
        tr::Rows(*plan, Translation, OptionsOf(tr::Method::Direct), 0, 1, A, B);
    }
    return *plan;
}

void Whole(benchmark::State& state, tr::Method method) {
    const tr::Plan& plan = ReadyPlan(static_cast<int>(state.range(0)));
    std::vector<tr::Complex> A(plan.Rows() * plan.Columns()), B(A.size());
    for (auto _ : state) {
        tr::Matrices(plan, {&Translation, 1}, OptionsOf(method), A, B);
        benchmark::DoNotOptimize(A.data());
    }
}
BENCHMARK_CAPTURE(Whole, direct, tr::Method::Direct)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Whole, fast, tr::Method::Fast)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void Apply(benchmark::State& state, tr::Method method) {
    const tr::Plan& plan = ReadyPlan(static_cast<int>(state.range(0)));
    std::vector<tr::Complex> x(2 * plan.Columns(), tr::Complex{0.5L, -0.25L}), y(2 * plan.Rows());
    for (auto _ : state) {
        tr::Apply(plan, {&Translation, 1}, OptionsOf(method), 1, x, y);
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK_CAPTURE(Apply, direct, tr::Method::Direct)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(Apply, fast, tr::Method::Fast)
    ->Arg(10)
    ->Arg(20)
    ->Arg(30)
    ->Arg(40)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

void Many(benchmark::State& state) {
    const auto threads = static_cast<unsigned>(state.range(0));
    const tr::Plan plan(30);
    std::vector<tr::Displacement> ds;
    for (int i = 0; i < 100; ++i) ds.push_back({2.0L + 0.5L * i, 0.03L * i, 0.3L * i});
    std::vector<tr::Complex> x(ds.size() * 2 * plan.Columns(), tr::Complex{1.0L, 0.5L}), y(ds.size() * 2 * plan.Rows());
    for (auto _ : state) {
        tr::Apply(plan, ds, OptionsOf(tr::Method::Fast, threads), 1, x, y);
        benchmark::DoNotOptimize(y.data());
    }
}
BENCHMARK(Many)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void Large(benchmark::State& state) {
    const tr::Plan plan(static_cast<int>(state.range(0)));
    const std::size_t elements = plan.Rows() * plan.Columns();
    std::vector<tr::Complex> A(elements), B(elements);
    for (auto _ : state) {
        tr::Matrices(plan, {&Translation, 1}, OptionsOf(tr::Method::Fast), A, B);
        benchmark::DoNotOptimize(A.data());
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double result = 2.0 * static_cast<double>(elements) * sizeof(tr::Complex);
    state.counters["peak_over_result"] = static_cast<double>(usage.ru_maxrss) * 1024.0 / result;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::string(argv[i]) == "--large")
            benchmark::RegisterBenchmark("Large", Large)->Arg(100)->Unit(benchmark::kSecond)->Iterations(1);
        else
            args.push_back(argv[i]);
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
