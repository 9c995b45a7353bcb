// The floor under the coefficient file N = n = 20, beside the generator's
// benchmark: the same floating-point operations for the same records with no
// fault flags, no record buffer and no file (the table's 197,310 values
// stored into a preallocated array), and a plain write of the file's
// 1,973,100 bytes. The generator's distance to the sum of the two is what
// its flag tests, its buffer and its file handling cost.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bench_support.h"
#include <gaunt/kernel/coefficient_table.h>
#include "scratch_dir.h"
#include "table_arithmetic.h"

using gaunt::kernel::FactorialEvaluation;
using gaunt::kernel::GroupBounds;
using gaunt::kernel::BoundsOfGroup;
using gaunt::kernel::TableArithmetic;

namespace {

constexpr int kN = 20;
constexpr int kSplit = 20;

long TableRecords() { return static_cast<long>(benchsupport::TableEntries(kN, kSplit).size()); }

// Every group of the table into `values`, in file order; returns the sum of
// the groups' deviations so that nothing is optimised away.
long double TableArithmeticInto(std::vector<long double>& values) {
    TableArithmetic arithmetic(kN, kSplit, FactorialEvaluation::OncePerRun);
    long double deviations = 0.0L;
    std::size_t at = 0;
    for (int m = -kSplit; m <= kSplit; ++m)
        for (int nu = 1; nu <= kN; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) {
                const GroupBounds b = BoundsOfGroup(m, kSplit, mu, nu);
                deviations += arithmetic.Group(m, nu, mu, b, values.data() + at);
                at += static_cast<std::size_t>(b.Q) + 1;
            }
    return deviations;
}

// Creates `file`, writes `bytes` in the generator's block size, closes it.
void PlainWrite(benchmark::State& state, const std::string& file, const std::vector<unsigned char>& bytes) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        state.SkipWithError("cannot create the file");
        return;
    }
    constexpr std::size_t kBlock = 65530;  // the generator's 64 KiB buffer, whole records
    for (std::size_t at = 0; at < bytes.size(); at += kBlock) {
        const std::size_t count = std::min(kBlock, bytes.size() - at);
        if (::write(fd, bytes.data() + at, count) != static_cast<ssize_t>(count)) state.SkipWithError("short write");
    }
    if (::close(fd) != 0) state.SkipWithError("close failed");
}

void SetCounters(benchmark::State& state, long records) {
    state.counters["records_per_second"] =
        benchmark::Counter(static_cast<double>(records), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["records"] = static_cast<double>(records);
}

void BM_TableArithmeticFloor_N20_n20(benchmark::State& state) {
    const long records = TableRecords();
    std::vector<long double> values(static_cast<std::size_t>(records));
    for (auto _ : state) {
        benchmark::DoNotOptimize(TableArithmeticInto(values));
        benchmark::ClobberMemory();
    }
    SetCounters(state, records);
}
BENCHMARK(BM_TableArithmeticFloor_N20_n20)->Unit(benchmark::kMillisecond);

void BM_PlainWriteFloor_N20_n20(benchmark::State& state) {
    const gaunt::cli::ScratchDir scratch;
    const std::string file = (scratch.path() / "plain.dat").string();
    const std::vector<unsigned char> bytes(static_cast<std::size_t>(TableRecords()) * 10, 0x5A);
    for (auto _ : state) {
        PlainWrite(state, file, bytes);
        state.PauseTiming();
        ::unlink(file.c_str());
        state.ResumeTiming();
    }
    SetCounters(state, TableRecords());
}
BENCHMARK(BM_PlainWriteFloor_N20_n20)->Unit(benchmark::kMillisecond);

// Both floors in one: the values into the array, then the plain write.
void BM_TableFloor_N20_n20(benchmark::State& state) {
    const gaunt::cli::ScratchDir scratch;
    const std::string file = (scratch.path() / "plain.dat").string();
    const long records = TableRecords();
    std::vector<long double> values(static_cast<std::size_t>(records));
    const std::vector<unsigned char> bytes(static_cast<std::size_t>(records) * 10, 0x5A);
    for (auto _ : state) {
        benchmark::DoNotOptimize(TableArithmeticInto(values));
        benchmark::ClobberMemory();
        PlainWrite(state, file, bytes);
        state.PauseTiming();
        ::unlink(file.c_str());
        state.ResumeTiming();
    }
    SetCounters(state, records);
}
BENCHMARK(BM_TableFloor_N20_n20)->Unit(benchmark::kMillisecond);

}  // namespace
