#pragma once
// Helpers of the reader tests: a private folder, raw bytes, and the reference
// files of a table as the generator and the position writer write them (the
// shared test support), plus the reader compiled as C++17.
#include <filesystem>
#include <string>

#include "contains.h"
#include "scratch_dir.h"
#include "table_files.h"

namespace readertest {

namespace fs = std::filesystem;

using cli_test::CoefficientName;
using cli_test::Contains;
using cli_test::ReadFile;
using cli_test::RecordBytes;
using cli_test::WriteFile;
using cli_test::WriteReferenceTable;

class ScratchFolder : public gaunt::cli::ScratchDir {
public:
    fs::path operator/(const std::string& name) const { return path() / name; }
};

// a(m, n, mu, nu, p) read by a reader compiled as C++17 (reader_cxx17.cpp).
long double ReadThroughCxx17(const fs::path& coefficients, const fs::path& positionFile, int m, int n, int mu, int nu,
                             int p);

}  // namespace readertest
