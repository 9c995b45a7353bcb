#pragma once
// What a stopped, failed or killed run may leave in its folder: table files
// of N, each byte for byte the writers' own file of its name, and nothing
// else.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "table_files.h"

namespace cli_test {

// The writers' files are made in `reference` as they are needed and kept
// there, so that a test checking one folder several times writes each
// reference table once.
inline void ExpectOnlyCompleteFiles(const fs::path& dir, int N, const fs::path& reference) {
    for (const auto& entry : fs::directory_iterator(dir)) {
        const std::string name = entry.path().filename();
        bool known = false;
        for (int n = 1; n <= N && !known; ++n) {
            if (name != CoefficientName(N, n) && name != gaunt::positions::PositionFileName(N, n)) continue;
            known = true;
            if (!fs::exists(reference / name)) WriteReferenceTable(N, n, reference);
            EXPECT_TRUE(ReadFile(entry.path()) == ReadFile(reference / name)) << name << " is not complete";
        }
        EXPECT_TRUE(known) << name << " is left in the folder";
    }
}

inline void ExpectOnlyCompleteFiles(const fs::path& dir, int N) {
    const gaunt::cli::ScratchDir reference;
    ExpectOnlyCompleteFiles(dir, N, reference.path());
}

}  // namespace cli_test
