// The C++ side of the binding benchmarks: the same work as the Python and
// Fortran modules do, in C++, timed in the process.
//
//   bindings_cxx_reference load FOLDER N REPEATS    every table of the set of N
//       made ready for look-ups by the C++ table reader (both files of each
//       n read and checked), and a(n, n, N, N, n + N) looked up in each;
//   bindings_cxx_reference values FOLDER N REPEATS  the records of every
//       coefficient file of the set into arrays, through the C API's
//       gaunt_tables_records as the modules' values(n) and load(n) call it;
//   bindings_cxx_reference table N n REPEATS        the table (N, n) by the
//       recursion, into memory.
//
// Prints "median <seconds> checksum <integer>": the median of one repeat
// (all that the repeat took, memory and files released included), and the
// word sum (see WordSum) of the values read by one more, untimed, repeat,
// which bindings_bench.py compares with the modules' own.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_support.h"
#include <gaunt/kernel/coefficient_file_name.h>
#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/kernel/extended_record.h>
#include <gaunt_tables/gaunt_tables.h>
#include "gaunt_tables_reader.hpp"
#include <gaunt/positions/position_layout.h>

using gaunt::kernel::CoefficientFileName;
using gaunt::kernel::TableRunEnd;
using gaunt::kernel::GenerateCoefficientRecords;
using gaunt::kernel::kExtendedRecordSize;
using gaunt::kernel::EncodeExtended;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The ten bytes of an extended value as the little-endian integers of bytes
// 0-3, 4-7 and 8-9, added. Summed over all values read it tells whether two
// programs read the same values in the same slots' bytes, whatever the
// order of summing and without rounding.
std::uint64_t WordSum(const unsigned char* record) {
    std::uint32_t low, high;
    std::uint16_t signAndExponent;
    std::memcpy(&low, record, sizeof low);
    std::memcpy(&high, record + 4, sizeof high);
    std::memcpy(&signAndExponent, record + 8, sizeof signAndExponent);
    return std::uint64_t{low} + high + signAndExponent;
}

std::uint64_t WordSum(long double value) {
    unsigned char record[kExtendedRecordSize];
    EncodeExtended(value, record);
    return WordSum(record);
}

// The last coefficient of each table of the set, a(n, n, N, N, n + N), looked
// up through its position file: the whole set is held in memory when the
// last look-up is done, as a scattering code holds it.
std::uint64_t Load(const fs::path& folder, int N) {
    std::vector<std::unique_ptr<gaunt_tables::TableReader>> readers;
    std::uint64_t sum = 0;
    for (int n = 1; n <= N; ++n) {
        readers.push_back(std::make_unique<gaunt_tables::TableReader>(
            N, n, folder / CoefficientFileName(N, n), folder / gaunt::positions::PositionFileName(N, n)));
        sum += WordSum((*readers.back())(n, n, N, N, n + N));
    }
    return sum;
}

void Check(int status) {
    if (status != GAUNT_SUCCESS) throw std::runtime_error(gaunt_last_error());
}

// The records of every coefficient file of the set, all held at once, in
// arrays taken uninitialised (as numpy.empty and Fortran's allocate take
// theirs).
struct SetValues {
    std::vector<std::unique_ptr<long double[]>> arrays;
    std::vector<std::size_t> lengths;
};

SetValues Values(const fs::path& folder, int N) {
    gaunt_table_set* set = nullptr;
    Check(gaunt_tables_open(folder.c_str(), N, &set));
    SetValues values;
    for (int n = 1; n <= N; ++n) {
        std::size_t records = 0;
        Check(gaunt_tables_length(set, n, &records));
        values.arrays.emplace_back(new long double[records]);
        values.lengths.push_back(records);
        Check(gaunt_tables_records(set, n, values.arrays.back().get(), records));
    }
    gaunt_tables_close(set);
    return values;
}

std::uint64_t WordSum(const SetValues& values) {
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < values.arrays.size(); ++i)
        for (std::size_t k = 0; k < values.lengths[i]; ++k)
            sum += WordSum(reinterpret_cast<const unsigned char*>(&values.arrays[i][k]));
    return sum;
}

benchsupport::MemorySink Table(int N, int n) {
    benchsupport::MemorySink sink(static_cast<std::size_t>(gaunt::correctly_rounded::TableRecordCount(N, n)));
    if (GenerateCoefficientRecords(N, n, sink, {}) != TableRunEnd::Complete)
        throw std::runtime_error("the table run did not complete");
    return sink;
}

std::uint64_t WordSum(const benchsupport::MemorySink& sink) {
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < sink.bytes().size(); at += kExtendedRecordSize)
        sum += WordSum(sink.bytes().data() + at);
    return sum;
}

// The median seconds of `repeats` runs of work, whose result is dropped
// inside the timing.
template <class Work>
double MedianSeconds(int repeats, Work work) {
    std::vector<double> seconds;
    for (int r = 0; r < repeats; ++r) {
        const Clock::time_point start = Clock::now();
        {
            const auto result = work();
            (void)result;
        }
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

template <class Work>
int Report(int repeats, Work work) {
    const double median = MedianSeconds(repeats, work);
    std::printf("median %.6f checksum %llu\n", median, static_cast<unsigned long long>(WordSum(work())));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc != 5 || (mode != "load" && mode != "values" && mode != "table") || std::atoi(argv[4]) < 1) {
        std::fprintf(stderr, "usage: bindings_cxx_reference load|values FOLDER N REPEATS | table N n REPEATS\n");
        return 2;
    }
    const int repeats = std::atoi(argv[4]);
    try {
        if (mode == "load") {
            const fs::path folder = argv[2];
            const int N = std::atoi(argv[3]);
            const double median = MedianSeconds(repeats, [&] { return Load(folder, N); });
            std::printf("median %.6f checksum %llu\n", median, static_cast<unsigned long long>(Load(folder, N)));
            return 0;
        }
        if (mode == "values") {
            const fs::path folder = argv[2];
            const int N = std::atoi(argv[3]);
            return Report(repeats, [&] { return Values(folder, N); });
        }
        const int N = std::atoi(argv[2]), n = std::atoi(argv[3]);
        return Report(repeats, [&] { return Table(N, n); });
    } catch (const std::exception& error) {
        std::fprintf(stderr, "bindings_cxx_reference: %s\n", error.what());
        return 1;
    }
}
