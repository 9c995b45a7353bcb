// Loading the twenty tables of N = 20 (both files of each, 28.5 MB together),
// as a scattering code does at its start: the reader of today, one bulk read
// per file plus the check of the position layout, against the loading code
// of the reader's first release, kept below unchanged as the yardstick.
//
//   bench_reader --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "gaunt_tables_reader.hpp"
#include <gaunt/positions/position_layout.h>
#include "table_files.h"

namespace {

namespace fs = std::filesystem;
constexpr int WiscombeNumber = 20;

// ---- the loading code of the first release (the yardstick) ----
namespace first_release {

using gaunt_tables::DecodePosition;
using gaunt_tables::kCoefficientRecordSize;
using gaunt_tables::kPositionRecordSize;
using gaunt_tables::PositionRecordCount;
using gaunt_tables::TableFileError;

// Reads a file to its end. When the size can be queried, checkSize sees it before the file is
// opened, so a wrong size throws without reading anything. When the query fails, the check is
// passed over and opening the file decides.
inline std::vector<unsigned char> ReadWholeFile(const fs::path& file,
                                                const std::function<void(std::uintmax_t)>& checkSize = {}) {
    std::error_code sizeError;
    const std::uintmax_t size = fs::file_size(file, sizeError);
    if (!sizeError && checkSize) checkSize(size);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw TableFileError(file, "cannot be opened");
    // Copies character by character through the stream buffer. The iterators cannot tell their
    // distance beforehand, so the vector grows as it fills.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw TableFileError(file, "read error");
    return bytes;
}

class TableReader {
public:
    // The order matters: loading the positions sets highestSlot_, from which the expected size of
    // the coefficient file follows.
    TableReader(int N, int n, const fs::path& coefficientFile, const fs::path& positionFile) : N_(N), n_(n) {
        LoadPositions(positionFile);
        LoadCoefficients(coefficientFile);
    }
    std::size_t recordCount() const { return coefficients_.size() / kCoefficientRecordSize; }

private:
    void LoadPositions(const fs::path& file) {
        const std::int64_t count = PositionRecordCount(N_, n_);
        const std::uint64_t expected = static_cast<std::uint64_t>(count) * kPositionRecordSize;
        const auto checkSize = [&](std::uintmax_t size) {
            if (size != expected) throw TableFileError(file, "wrong size");
        };
        const std::vector<unsigned char> bytes = ReadWholeFile(file, checkSize);
        // Checks the bytes really read, which also covers a failed size query and a file whose
        // size changed in between. The decoding loop below relies on it to stay within the buffer.
        checkSize(bytes.size());
        positions_.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < positions_.size(); ++i) {
            const std::int32_t value = DecodePosition(bytes.data() + i * kPositionRecordSize);
            // Record numbers start at 0 and -1 is the only negative value let through, so -2 or
            // lower rejects the file.
            if (value < -1) throw TableFileError(file, "neither a record number nor -1");
            // Keeps the maximum over all positions; entries of -1 never change it.
            if (value > highestSlot_) highestSlot_ = value;
            positions_[i] = value;
        }
    }
    void LoadCoefficients(const fs::path& file) {
        // Slots count from 0, so a highest slot of 9 means 10 records. With no slot at all, -1
        // converts to the largest unsigned value and adding 1 wraps to 0: the file must then be
        // empty.
        const std::uint64_t expected = (static_cast<std::uint64_t>(highestSlot_) + 1) * kCoefficientRecordSize;
        const auto checkSize = [&](std::uintmax_t size) {
            if (size != expected) throw TableFileError(file, "wrong size");
        };
        // The coefficients stay as raw bytes; nothing is decoded while loading.
        coefficients_ = ReadWholeFile(file, checkSize);
        checkSize(coefficients_.size());
    }

    int N_, n_;
    // Starts below every valid slot, so that slot 0 already raises it.
    std::int32_t highestSlot_ = -1;
    std::vector<std::int32_t> positions_;
    std::vector<unsigned char> coefficients_;
};

}  // namespace first_release

// ---- the tables, written once per process ----

class TablesOfN20 {
public:
    // Writes both files of every table into the folder held by dir_, which has to exist for as
    // long as the paths are used.
    TablesOfN20() {
        for (int n = 1; n <= WiscombeNumber; ++n) cli_test::WriteReferenceTable(WiscombeNumber, n, dir_.path());
    }
    fs::path Coefficients(int n) const { return dir_.path() / cli_test::CoefficientName(WiscombeNumber, n); }
    fs::path Positions(int n) const { return dir_.path() / gaunt::positions::PositionFileName(WiscombeNumber, n); }

private:
    gaunt::cli::ScratchDir dir_;
};

const TablesOfN20& Tables() {
    // Built on the first call and shared by both benchmarks, so they load the very same files.
    static const TablesOfN20 tables;
    return tables;
}

// One loop for both readers, so that only the loading code differs. A Reader needs a constructor
// taking N, n and the two paths, and a recordCount().
template <class Reader>
void LoadAllTables(benchmark::State& state) {
    // Fetched before the timed loop, because the first call writes the tables.
    const TablesOfN20& tables = Tables();
    std::int64_t bytes = 0;
    for (int n = 1; n <= WiscombeNumber; ++n)
        bytes += static_cast<std::int64_t>(fs::file_size(tables.Coefficients(n)) + fs::file_size(tables.Positions(n)));
    for (auto _ : state) {
        std::size_t records = 0;
        for (int n = 1; n <= WiscombeNumber; ++n) {
            // The reader is made and destroyed within each pass, so the time covers releasing its
            // memory as well as loading.
            const Reader reader(WiscombeNumber, n, tables.Coefficients(n), tables.Positions(n));
            records += reader.recordCount();
        }
        // Using the sum keeps the compiler from dropping the loads as unused work.
        benchmark::DoNotOptimize(records);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
}

void BM_LoadAllTablesN20(benchmark::State& state) { LoadAllTables<gaunt_tables::TableReader>(state); }
void BM_LoadAllTablesN20_FirstRelease(benchmark::State& state) { LoadAllTables<first_release::TableReader>(state); }

BENCHMARK(BM_LoadAllTablesN20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadAllTablesN20_FirstRelease)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
