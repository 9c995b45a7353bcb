#include <gaunt/positions/position_layout.h>

#include <algorithm>

namespace gaunt::positions {

std::string PositionFileName(std::int32_t N, std::int32_t n) {
    return "Tessaly_" + std::to_string(N) + "_" + std::to_string(n) + ".dat";
}

namespace {

// Q in 64 bits, so that no index sum can overflow for any 32-bit n and nu.
std::int64_t Bound(std::int64_t m, std::int64_t n, std::int64_t mu, std::int64_t nu) {
    const std::int64_t sum = m + mu;
    const std::int64_t x = n + nu - (sum < 0 ? -sum : sum);
    std::int64_t r = x / 2;
    if (x % 2 != 0 && r % 2 != 0) ++r;  // x/2 is r + 1/2: round to the even neighbour
    return std::min({n, nu, r});
}

}  // namespace

std::int32_t GroupBound(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu) {
    return static_cast<std::int32_t>(Bound(m, n, mu, nu));
}

std::int64_t RecordCount(std::int32_t N, std::int32_t n) {
    if (N < 1 || n < 0) return 0;
    const std::int64_t nn = n;
    const std::int64_t NN = N;
    return (2 * nn + 1) * (nn + 1) * NN * (NN + 2);
}

std::int64_t SlotCount(std::int32_t N, std::int32_t n, std::int64_t limit) {
    if (N < 1 || n < 0) return 0;
    limit = std::min(limit, MaxCountedSlots);
    // Every group has at least one slot, so more groups than `limit` settle
    // the answer at once (in 128 bits: the product may pass 64 bits).
    const __int128 groups =
        static_cast<__int128>(2 * std::int64_t{n} + 1) * N * (std::int64_t{N} + 2);
    if (groups > limit) return limit + 1;
    // A group adds at most 2^31 slots and the sum is compared after every
    // group, so it never gets near the 64-bit range.
    std::int64_t slots = 0;
    for (std::int64_t m = -std::int64_t{n}; m <= n; ++m) {
        for (std::int64_t nu = 1; nu <= N; ++nu) {
            for (std::int64_t mu = -nu; mu <= nu; ++mu) {
                slots += Bound(m, n, mu, nu) + 1;
                if (slots > limit) return slots;
            }
        }
    }
    return slots;
}

bool SlotsFit(std::int32_t N, std::int32_t n) {
    return SlotCount(N, n, MaxSlotCount) <= MaxSlotCount;
}

}  // namespace gaunt::positions
