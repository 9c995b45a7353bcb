// One coefficient looked up at a time, as a scattering code asks for them:
// through the C API's table-set handle (gaunt_tables_lookup: the handle
// found, the set held for the call, the reader of n, the value into the
// caller's slot, every failure turned into a status) against the bare
// header-only reader the handle leads to. On one thread and on several
// reading the same set, where a look-up that serialised the callers would
// show. The indices walk the table of one n, so both read the same records.
//
//   bench_capi_lookup --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include "gaunt_tables_reader.hpp"
#include <gaunt/kernel/coefficient_file_name.h>
#include <gaunt/positions/position_layout.h>
#include <gaunt_tables/gaunt_tables.h>

namespace {

namespace fs = std::filesystem;
constexpr int WiscombeNumber = 12;
constexpr int Split = 7;

// The set of N = 12, written once into a scratch folder of its own.
const fs::path& SetFolder() {
    static const fs::path folder = [] {
        const fs::path path = fs::temp_directory_path() / ("gaunt_bench_capi_lookup_" + std::to_string(::getpid()));
        fs::create_directories(path);
        if (gaunt_write_tables(WiscombeNumber, path.c_str(), GAUNT_RECURSION, nullptr, nullptr) != GAUNT_SUCCESS)
            throw std::runtime_error(std::string("writing the set failed: ") + gaunt_last_error());
        std::atexit([] { fs::remove_all(SetFolder()); });
        return path;
    }();
    return folder;
}

const std::vector<benchsupport::TableEntry>& Entries() {
    static const std::vector<benchsupport::TableEntry> entries = benchsupport::TableEntries(WiscombeNumber, Split);
    return entries;
}

void BareReader(benchmark::State& state) {
    static const gaunt_tables::TableReader reader(
        WiscombeNumber, Split, SetFolder() / gaunt::kernel::CoefficientFileName(WiscombeNumber, Split),
        SetFolder() / gaunt::positions::PositionFileName(WiscombeNumber, Split));
    std::size_t i = 0;
    for (auto _ : state) {
        const benchsupport::TableEntry& e = Entries()[i];
        long double value = reader(e.m, e.n, e.mu, e.nu, e.p);
        benchmark::DoNotOptimize(value);
        if (++i == Entries().size()) i = 0;
    }
}

gaunt_table_set* OpenSet() {
    static gaunt_table_set* const set = [] {
        gaunt_table_set* opened = nullptr;
        if (gaunt_tables_open(SetFolder().c_str(), WiscombeNumber, &opened) != GAUNT_SUCCESS)
            throw std::runtime_error(std::string("opening the set failed: ") + gaunt_last_error());
        long double value;
        gaunt_tables_lookup(opened, 0, Split, 0, 1, Split + 1, &value);  // the first reading of n, untimed
        return opened;
    }();
    return set;
}

void CapiLookup(benchmark::State& state) {
    gaunt_table_set* const set = OpenSet();
    std::size_t i = 0;
    for (auto _ : state) {
        const benchsupport::TableEntry& e = Entries()[i];
        long double value;
        if (gaunt_tables_lookup(set, e.m, e.n, e.mu, e.nu, e.p, &value) != GAUNT_SUCCESS)
            state.SkipWithError(gaunt_last_error());
        benchmark::DoNotOptimize(value);
        if (++i == Entries().size()) i = 0;
    }
}

}  // namespace

BENCHMARK(BareReader)->ThreadRange(1, 2)->UseRealTime();
BENCHMARK(CapiLookup)->ThreadRange(1, 2)->UseRealTime();

BENCHMARK_MAIN();
