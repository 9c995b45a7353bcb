#pragma once
// Test helpers: a private folder per test, raw file bytes, and the reference
// files written by the generator and the position writer directly.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gaunt/kernel/Gaunt_recursive.h>
#include "extended_records.h"
#include <gaunt/positions/position_file.h>
#include <gaunt/positions/position_layout.h>
#include "scratch_dir.h"

using gaunt::kernel::FlagLowered;
using gaunt::kernel::TableRunHost;
using gaunt::kernel::WriteCoefficientFile;

namespace cli_test {

namespace fs = std::filesystem;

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

// The coefficient file exactly as the kernel's generator writes it.
inline void WriteReferenceCoefficients(int N, int n, const fs::path& file) {
    std::int32_t stop = FlagLowered, aborted = FlagLowered;
    TableRunHost host{[] {}, [](const std::string& message) { throw std::runtime_error(message); }, &stop, &aborted};
    WriteCoefficientFile(static_cast<std::int8_t>(N), static_cast<std::int8_t>(n), file.string(), host);
    if (aborted != FlagLowered) throw std::runtime_error("reference run aborted");
}

// Both reference files of one table, under their own names in `dir`.
inline void WriteReferenceTable(int N, int n, const fs::path& dir) {
    WriteReferenceCoefficients(N, n, dir / CoefficientName(N, n));
    gaunt::positions::WritePositionFile(N, n, dir / gaunt::positions::PositionFileName(N, n));
}

}  // namespace cli_test
