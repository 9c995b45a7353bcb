#pragma once
// The groups of a coefficient table in file order, and a scratch folder, for
// the benchmarks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

namespace benchsupport {

struct TableEntry { int m, n, mu, nu, p; };

// Every record of the table (N, n): groups (m, nu, mu), then p downward.
inline std::vector<TableEntry> TableEntries(int N, int n) {
    std::vector<TableEntry> entries;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) {
                const int x = n + nu - std::abs(m + mu);
                const int Q = std::min({n, nu, static_cast<int>(std::nearbyint(x / 2.0))});
                for (int q = 0; q <= Q; ++q) entries.push_back({m, n, mu, nu, n + nu - 2 * q});
            }
    return entries;
}

// A fresh temporary folder, removed with everything in it.
struct Scratch {
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "bench-kernel-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr) path = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

}  // namespace benchsupport
