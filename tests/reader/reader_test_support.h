#pragma once
// Helpers of the reader tests: a private folder, reading and writing raw
// bytes, and the reference files of a table as the generator and the
// position writer write them.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

#include "Gaunt_recursive.h"
#include "position_file.h"
#include "position_layout.h"

namespace readertest {

namespace fs = std::filesystem;

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (fs::temp_directory_path() / "reader-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const fs::path& path() const { return path_; }
    fs::path operator/(const std::string& name) const { return path_ / name; }

private:
    fs::path path_;
};

inline std::vector<unsigned char> ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& file, const std::vector<unsigned char>& bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::string CoefficientName(int N, int n) {
    return "Vorlane_" + std::to_string(N) + "_" + std::to_string(n) + ".dat";
}

// Both files of one table, under their own names in `dir`, exactly as the
// kernel's generator and the position writer write them.
inline void WriteReferenceTable(int N, int n, const fs::path& dir) {
    std::int32_t stop = FlagLowered, aborted = FlagLowered;
    const TableRunHost host{[] {}, [](const std::string& message) { throw std::runtime_error(message); }, &stop,
                            &aborted};
    WriteCoefficientFile(static_cast<std::int8_t>(N), static_cast<std::int8_t>(n),
                         (dir / CoefficientName(N, n)).string(), host);
    if (aborted != FlagLowered) throw std::runtime_error("reference run aborted");
    positions::WritePositionFile(N, n, dir / positions::PositionFileName(N, n));
}

// a(m, n, mu, nu, p) read by a reader compiled as C++17 (reader_cxx17.cpp).
long double ReadThroughCxx17(const fs::path& coefficients, const fs::path& positionFile, int m, int n, int mu,
                             int nu, int p);

}  // namespace readertest
