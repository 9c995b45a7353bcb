// The C++ side of the binding benchmarks: the same work as the Python and
// Fortran modules do, straight on the libraries, timed in the process.
//
//   bindings_cxx_reference read FOLDER N REPEATS   every table of the set of N,
//                                              through the table reader
//   bindings_cxx_reference table N n REPEATS       the table (N, n) by the
//                                              recursion, into memory
//
// Prints "median <seconds>" of one repeat (and a checksum, so that nothing
// is optimised away).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "coefficient_table.h"
#include "extended_record.h"
#include "gaunt_tables_reader.hpp"
#include "record_file.h"

namespace {

using Clock = std::chrono::steady_clock;

long double ReadSet(const std::filesystem::path& folder, int N) {
    std::vector<std::unique_ptr<gaunt_tables::TableReader>> readers;
    long double sum = 0.0L;
    for (int n = 1; n <= N; ++n) {
        const std::string suffix = std::to_string(N) + "_" + std::to_string(n) + ".dat";
        readers.push_back(std::make_unique<gaunt_tables::TableReader>(N, n, folder / ("Vorlane_" + suffix),
                                                                      folder / ("Tessaly_" + suffix)));
        sum += readers.back()->record(readers.back()->recordCount() - 1);
    }
    return sum;
}

// The generator's records, kept in memory as the file would hold them, in a
// buffer of the table's size taken once (as the modules take theirs).
class MemorySink final : public RecordSink {
public:
    explicit MemorySink(std::size_t records) { bytes_.reserve(records * kExtendedRecordSize); }
    void Write(const unsigned char* bytes, std::size_t count) override { bytes_.insert(bytes_.end(), bytes, bytes + count); }
    void Close() override {}
    void Discard() noexcept override {}
    long double Last() const { return DecodeExtended(bytes_.data() + bytes_.size() - kExtendedRecordSize); }

private:
    std::vector<unsigned char> bytes_;
};

long double Table(int N, int n) {
    std::size_t records = 0;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) records += static_cast<std::size_t>(BoundsOfGroup(m, n, mu, nu).Q) + 1;
    MemorySink sink(records);
    GenerateCoefficientRecords(N, n, sink, {});
    return sink.Last();
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (argc != 5 || (mode != "read" && mode != "table")) {
        std::fprintf(stderr, "usage: bindings_cxx_reference read FOLDER N REPEATS | table N n REPEATS\n");
        return 2;
    }
    const int repeats = std::atoi(argv[4]);
    std::vector<double> seconds;
    long double checksum = 0.0L;
    for (int r = 0; r < repeats; ++r) {
        const Clock::time_point start = Clock::now();
        checksum += mode == "read" ? ReadSet(argv[2], std::atoi(argv[3])) : Table(std::atoi(argv[2]), std::atoi(argv[3]));
        seconds.push_back(std::chrono::duration<double>(Clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("median %.6f checksum %.6Le\n", seconds[seconds.size() / 2], checksum);
    return 0;
}
