// libFuzzer target: the C API's table sets and coefficient calls with
// fuzzed files and fuzzed arguments.
//
// Input: byte 0 picks the set (N = 1..3) and which of its files the data
// after byte 8 replaces (or none); bytes 1..8 seed the arguments of the
// calls that follow. Every call must return a status, never crash, and a
// refusal must come with a message.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gaunt_tables/gaunt_tables.h>

namespace fs = std::filesystem;

namespace {

constexpr int kLargestN = 3;

struct SetFiles {
    fs::path folder;
    std::vector<std::string> names;
    std::vector<std::vector<unsigned char>> sound;  // the bytes of each, as written
};

std::vector<unsigned char> Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& file, const void* bytes, std::size_t size) {
    fs::remove(file);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
    if (!out) std::abort();
}

void Check(int status) {
    if (status != GAUNT_SUCCESS && gaunt_last_error()[0] == '\0') std::abort();  // a refusal says why
}

// The sets of N = 1..3, correctly rounded, written once into a folder of this process.
std::vector<SetFiles>& Sets() {
    static std::vector<SetFiles> sets = [] {
        std::string pattern = (fs::temp_directory_path() / "gaunt-capi-fuzz-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) std::abort();
        static const fs::path* const rootFolder = new fs::path(pattern);  // outlives the sets, for the exit handler
        std::atexit([] { fs::remove_all(*rootFolder); });
        const fs::path& root = *rootFolder;
        std::vector<SetFiles> made;
        for (int N = 1; N <= kLargestN; ++N) {
            SetFiles set;
            set.folder = root / std::to_string(N);
            fs::create_directory(set.folder);
            if (gaunt_write_tables(N, set.folder.c_str(), GAUNT_CORRECTLY_ROUNDED, nullptr, nullptr) != GAUNT_SUCCESS)
                std::abort();
            for (int n = 1; n <= N; ++n)
                for (const char* kind : {"Vorlane_", "Tessaly_"}) {
                    set.names.push_back(kind + std::to_string(N) + "_" + std::to_string(n) + ".dat");
                    set.sound.push_back(Read(set.folder / set.names.back()));
                }
            made.push_back(std::move(set));
        }
        return made;
    }();
    return sets;
}

// An argument from one seed byte: mostly small values near the ranges'
// edges, now and then an extreme one.
int Argument(std::uint8_t seed) {
    switch (seed >> 5) {
        case 0: return -static_cast<int>(seed & 31);
        case 1: return INT32_MIN + (seed & 31);
        case 2: return INT32_MAX - (seed & 31);
        case 3: return 1000 - 16 + (seed & 31);
        default: return seed & 31;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 9) return 0;
    SetFiles& files = Sets()[data[0] % kLargestN];
    const int N = 1 + static_cast<int>(data[0] % kLargestN);
    const std::size_t replaced = (data[0] / kLargestN) % (files.names.size() + 1);  // == size(): none
    const std::uint8_t* seeds = data + 1;
    if (replaced < files.names.size()) Write(files.folder / files.names[replaced], data + 9, size - 9);

    int a[8];
    for (int i = 0; i < 8; ++i) a[i] = Argument(seeds[i]);
    long double value = 0.0L;
    std::size_t length = 0;
    // Single coefficients and families with fuzzed indices (the highest
    // degrees are only tried now and then: they take milliseconds).
    if (seeds[7] % 8 == 0) {
        Check(gaunt_coefficient(a[0], a[1], a[2], a[3], a[4], seeds[5] % 3, &value));
        if (gaunt_family_length(a[0], a[1], a[2], a[3], &length) == GAUNT_SUCCESS && length < 4096) {
            std::vector<long double> family(length);
            Check(gaunt_family(a[0], a[1], a[2], a[3], seeds[6] % 2, family.data(), family.size(), &length));
        }
    }
    Check(gaunt_table_length(a[0] % 8, a[1] % 8, &length));

    // The set: opened, looked up with fuzzed indices, read whole, copied and closed.
    gaunt_table_set* set = nullptr;
    const int opened = gaunt_tables_open(files.folder.c_str(), (seeds[0] & 3) == 0 ? a[5] : N, &set);
    Check(opened);
    if (opened == GAUNT_SUCCESS) {
        gaunt_table_set* copy = nullptr;
        Check(gaunt_tables_copy(set, &copy));
        if (seeds[1] & 1) gaunt_tables_close(set), set = nullptr;
        gaunt_table_set* reading = set != nullptr ? set : copy;
        for (int i = 0; i < 4; ++i)
            Check(gaunt_tables_lookup(reading, a[i % 8], a[(i + 1) % 8] % (N + 2), a[(i + 2) % 8],
                                      a[(i + 3) % 8] % (N + 2), a[(i + 4) % 8], &value));
        const int n = 1 + seeds[2] % N;
        for (int p = 0; p <= n + N; ++p) Check(gaunt_tables_lookup(reading, 0, n, 0, N, p, &value));
        std::size_t records = 0;
        if (gaunt_tables_length(reading, n, &records) == GAUNT_SUCCESS) {
            std::vector<long double> values(records + 1);
            Check(gaunt_tables_records(reading, n, values.data(), records - (seeds[3] & 1)));
            Check(gaunt_tables_records(reading, n, values.data(), records + 1));
        }
        gaunt_tables_close(set);
        gaunt_tables_close(copy);
        Check(gaunt_tables_lookup(copy, 0, 1, 0, 1, 2, &value));  // refused: closed
    }

    if (replaced < files.names.size()) {
        const std::vector<unsigned char>& sound = files.sound[replaced];
        Write(files.folder / files.names[replaced], sound.data(), sound.size());
    }
    return 0;
}
