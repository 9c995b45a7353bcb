// Sizes of the files of a set, known before anything is computed: a run
// compares their sum with the free space of its folder before it writes.
#include <algorithm>

#include "position_layout.h"
#include "table_set.h"

namespace tableset {

std::int32_t MaxN(Arithmetic arithmetic) {
    return arithmetic == Arithmetic::Recursion ? MaxRecursionN : MaxTableN;
}

std::int64_t GroupCount(std::int32_t N, std::int32_t n) {
    if (N < 1 || n < 0) return 0;
    return (2 * std::int64_t{n} + 1) * N * (std::int64_t{N} + 2);
}

std::uint64_t CoefficientRecordCount(std::int32_t N, std::int32_t n) {
    // The slot count of the position layout, summed over the sums t = m + mu
    // instead of over the groups: the bound Q of a group depends on |t|
    // alone, and (m, mu) pairs with that sum are counted at once. This keeps
    // the size of a whole set of N = 214 (two billion groups) a matter of
    // milliseconds. The tests compare it with positions::SlotCount.
    if (N < 1 || n < 1) return 0;
    std::uint64_t records = 0;
    for (std::int64_t nu = 1; nu <= N; ++nu) {
        for (std::int64_t t = -(n + nu); t <= n + nu; ++t) {
            const std::int64_t pairs = std::min<std::int64_t>(n, t + nu) - std::max<std::int64_t>(-n, t - nu) + 1;
            if (pairs <= 0) continue;
            // One representative (m, mu) with m + mu = t gives the group's bound.
            const std::int64_t m = std::clamp<std::int64_t>(t, -n, n);
            const std::int32_t bound = positions::GroupBound(static_cast<std::int32_t>(m), n,
                                                             static_cast<std::int32_t>(t - m),
                                                             static_cast<std::int32_t>(nu));
            records += static_cast<std::uint64_t>(pairs) * static_cast<std::uint64_t>(bound + 1);
        }
    }
    return records;
}

std::uint64_t CoefficientFileBytes(std::int32_t N, std::int32_t n) { return 10 * CoefficientRecordCount(N, n); }

std::uint64_t PositionFileBytes(std::int32_t N, std::int32_t n) {
    return 4 * static_cast<std::uint64_t>(positions::RecordCount(N, n));
}

}  // namespace tableset
