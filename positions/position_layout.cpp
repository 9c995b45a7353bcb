#include <gaunt/positions/position_layout.h>

#include <algorithm>

#include <gaunt/format/table_format.h>

namespace gaunt::positions {

std::string PositionFileName(std::int32_t N, std::int32_t n) { return format::PositionFileName(N, n); }

std::int32_t GroupBound(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu) {
    return static_cast<std::int32_t>(format::GroupBound(m, n, mu, nu));
}

std::int64_t RecordCount(std::int32_t N, std::int32_t n) { return format::PositionRecordCount(N, n); }
std::int64_t SlotCount(std::int32_t N, std::int32_t n, std::int64_t limit) {
    if (N < 1 || n < 0) return 0;
    limit = std::min(limit, MaxCountedSlots);
    // Every group has at least one slot, so more groups than `limit` settle
    // the answer at once (in 128 bits: the product may pass 64 bits).
    const __int128 groups = static_cast<__int128>(2 * std::int64_t{n} + 1) * N * (std::int64_t{N} + 2);
    if (groups > limit) return limit + 1;
    // A group adds at most 2^31 slots and the sum is compared after every
    // group, so it never gets near the 64-bit range.
    std::int64_t slots = 0;
    for (std::int64_t m = -std::int64_t{n}; m <= n; ++m) {
        for (std::int64_t nu = 1; nu <= N; ++nu) {
            for (std::int64_t mu = -nu; mu <= nu; ++mu) {
                slots += format::GroupBound(m, n, mu, nu) + 1;
                if (slots > limit) return slots;
            }
        }
    }
    return slots;
}

bool SlotsFit(std::int32_t N, std::int32_t n) { return SlotCount(N, n, MaxSlotCount) <= MaxSlotCount; }

}  // namespace gaunt::positions
