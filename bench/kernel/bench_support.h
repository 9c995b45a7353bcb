#pragma once
// The groups of a coefficient table in file order, for the benchmarks.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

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

}  // namespace benchsupport
