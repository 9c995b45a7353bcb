// libFuzzer target: the header-only reader on files of fuzzed bytes.
//
// Input: byte 0 picks N (1..4), byte 1 the split value n (1..N), byte 2 the
// file the rest becomes (bit 0: the position file, else the coefficient
// file) and whether its size is kept as given (bit 1) or cut or padded to
// the size the table needs, so that the checks behind the size check are
// reached too. The other file of the pair is the sound one. Whatever the
// bytes, the reader either refuses with TableFileError or gives a table
// whose every look-up inside answers and whose look-ups just outside throw
// IndexOutsideTable.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gaunt_tables_reader.hpp"

namespace fs = std::filesystem;

namespace {

volatile long double readSink;

void Write(const fs::path& file, const unsigned char* bytes, std::size_t size) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

// A folder of this process, removed at exit.
const fs::path& WorkFolder() {
    static const fs::path* const folder = [] {
        std::string pattern = (fs::temp_directory_path() / "gaunt-reader-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        std::atexit([] { fs::remove_all(WorkFolder()); });
        return new fs::path(pattern);  // never destroyed: the exit handler needs it
    }();
    return *folder;
}

// The position layout of (N, n) and a coefficient file of that many
// records, each group's first record 1.0 and the rest its record number.
struct SoundPair {
    std::vector<unsigned char> positions, coefficients;
};

SoundPair MakeSoundPair(int N, int n) {
    SoundPair pair;
    std::int32_t slot = 0;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) {
                const std::int64_t bound = gaunt_tables::detail::GroupBound(m, n, mu, nu);
                for (int q = 0; q <= n; ++q) {
                    const std::int32_t value = q <= bound ? slot++ : -1;
                    for (int b = 0; b < 4; ++b)
                        pair.positions.push_back(
                            static_cast<unsigned char>(static_cast<std::uint32_t>(value) >> (8 * b)));
                }
            }
    for (std::int32_t k = 0; k < slot; ++k) {
        const long double value = 1.0L + k;
        unsigned char record[16] = {};
        static_assert(sizeof(long double) >= 10);
        __builtin_memcpy(record, &value, 10);
        pair.coefficients.insert(pair.coefficients.end(), record, record + 10);
    }
    return pair;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int N = 1 + data[0] % 4;
    const int n = 1 + data[1] % N;
    const bool fuzzPositions = (data[2] & 1) != 0;
    const bool keepSize = (data[2] & 2) != 0;
    std::vector<unsigned char> bytes(data + 3, data + size);

    const SoundPair sound = MakeSoundPair(N, n);
    if (!keepSize) bytes.resize(fuzzPositions ? sound.positions.size() : sound.coefficients.size());
    const fs::path coefficients = WorkFolder() / "Vorlane.dat";
    const fs::path positions = WorkFolder() / "Tessaly.dat";
    const std::vector<unsigned char>& other = fuzzPositions ? sound.coefficients : sound.positions;
    Write(fuzzPositions ? positions : coefficients, bytes.data(), bytes.size());
    Write(fuzzPositions ? coefficients : positions, other.data(), other.size());

    try {
        const gaunt_tables::TableReader table(N, n, coefficients, positions);
        long double sum = 0.0L;
        for (int m = -n; m <= n; ++m)
            for (int nu = 1; nu <= N; ++nu)
                for (int mu = -nu; mu <= nu; ++mu)
                    for (int p = 0; p <= n + nu; ++p) sum += table(m, n, mu, nu, p);
        for (std::size_t k = 0; k < table.recordCount(); ++k) sum += table.record(k);
        // Just outside each range: always refused.
        const int outside[][5] = {{0, n + 1, 0, 1, 0}, {n + 1, n, 0, 1, 0}, {0, n, 0, 0, 0},     {0, n, 0, N + 1, 0},
                                  {0, n, 2, 1, 0},     {0, n, 0, 1, -1},    {0, n, 0, 1, n + 2}, {-n - 1, n, 0, 1, 0}};
        for (const auto& i : outside) {
            try {
                sum += table(i[0], i[1], i[2], i[3], i[4]);
                std::abort();
            } catch (const gaunt_tables::IndexOutsideTable&) {}
        }
        readSink = sum;  // keeps the reads
    } catch (const gaunt_tables::TableFileError&) {}
    return 0;
}
