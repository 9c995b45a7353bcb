#include <gaunt/format/table_format.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace gaunt::format {

namespace {

std::string NumberedName(const char* prefix, std::int64_t N, std::int64_t n) {
    return prefix + std::to_string(N) + "_" + std::to_string(n) + ".dat";
}

// Q depends on m and mu only through their sum t = m + mu.
std::int64_t BoundOfSum(std::int64_t n, std::int64_t nu, std::int64_t t) {
    const std::int64_t x = n + nu - (t < 0 ? -t : t);
    std::int64_t r = x / 2;
    if (x % 2 != 0 && r % 2 != 0) ++r;  // x/2 is r + 1/2: round to the even neighbour
    return std::min({n, nu, r});
}

// Slots of the groups with mLo <= m <= mHi and every nu = 1..N, mu = -nu..nu.
// The groups of one nu are taken by t = m + mu: the pairs mLo <= m <= mHi,
// |mu| <= nu with m + mu = t number min(mHi, t+nu) - max(mLo, t-nu) + 1. This
// counts the largest table (two billion records) in under a millisecond
// instead of walking its twenty million groups.
std::int64_t SlotsOfOrders(std::int64_t N, std::int64_t n, std::int64_t mLo, std::int64_t mHi) {
    std::int64_t slots = 0;
    if (mLo > mHi) return 0;
    for (std::int64_t nu = 1; nu <= N; ++nu)
        for (std::int64_t t = mLo - nu; t <= mHi + nu; ++t) {
            const std::int64_t pairs = std::min(mHi, t + nu) - std::max(mLo, t - nu) + 1;
            slots += pairs * (BoundOfSum(n, nu, t) + 1);
        }
    return slots;
}

}  // namespace

std::string CoefficientFileName(std::int64_t N, std::int64_t n) { return NumberedName("Vorlane_", N, n); }

std::string PositionFileName(std::int64_t N, std::int64_t n) { return NumberedName("Tessaly_", N, n); }

std::string IndicesText(std::int64_t m, std::int64_t n, std::int64_t mu, std::int64_t nu, std::int64_t p) {
    return "a(" + std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) + "," + std::to_string(nu) +
           "," + std::to_string(p) + ")";
}

std::int64_t GroupBound(std::int64_t m, std::int64_t n, std::int64_t mu, std::int64_t nu) {
    return BoundOfSum(n, nu, m + mu);
}

// 128 bits hold every product of four 32-bit factors; what exceeds 64 bits is refused.
std::int64_t Checked(__int128 count, std::int32_t N, std::int32_t n, const char* what) {
    if (count > std::numeric_limits<std::int64_t>::max())
        throw std::out_of_range("the " + std::string(what) + " of the table N = " + std::to_string(N) +
                                ", n = " + std::to_string(n) + " exceed 64 bits");
    return static_cast<std::int64_t>(count);
}

std::int64_t GroupCount(std::int32_t N, std::int32_t n) {
    if (N < 1 || n < 0) return 0;
    return Checked(static_cast<__int128>(2 * std::int64_t{n} + 1) * N * (std::int64_t{N} + 2), N, n, "groups");
}

std::int64_t PositionRecordCount(std::int32_t N, std::int32_t n) {
    if (N < 1 || n < 0) return 0;
    return Checked(static_cast<__int128>(2 * std::int64_t{n} + 1) * N * (std::int64_t{N} + 2) * (std::int64_t{n} + 1),
                   N, n, "position records");
}

std::int64_t CoefficientRecordCount(std::int32_t N, std::int32_t n) {
    if (N < 1 || n < 0) return 0;
    return SlotsOfOrders(N, n, -std::int64_t{n}, n);
}

// Within one m the groups of nu' < nu number sum (2nu' + 1) = nu^2 - 1, then
// mu = -nu..nu.
Group GroupAt(std::int32_t N, std::int32_t n, std::int64_t g) {
    const std::int64_t perM = std::int64_t{N} * (N + 2);
    const std::int64_t within = g % perM;
    std::int64_t nu = 1;
    while ((nu + 1) * (nu + 1) - 1 <= within) ++nu;
    return {static_cast<std::int32_t>(g / perM - n), static_cast<std::int32_t>(nu),
            static_cast<std::int32_t>(within - (nu * nu - 1) - nu)};
}

std::int64_t GroupNumber(std::int32_t N, std::int32_t n, const Group& group) {
    const std::int64_t nu = group.nu;
    return (std::int64_t{group.m} + n) * N * (std::int64_t{N} + 2) + nu * nu - 1 + group.mu + nu;
}

std::int64_t PositionIndex(std::int32_t N, std::int32_t n, std::int32_t m, std::int32_t mu, std::int32_t nu,
                           std::int32_t p) {
    const std::int64_t q = (std::int64_t{n} + nu - p) / 2;
    return GroupNumber(N, n, {m, nu, mu}) * (std::int64_t{n} + 1) + q;
}

std::int64_t RecordIndex(std::int32_t N, std::int32_t n, std::int32_t m, std::int32_t mu, std::int32_t nu,
                         std::int32_t p) {
    // The slots of the whole orders before m, of the degrees before nu within
    // m, of the orders before mu within (m, nu), then q.
    std::int64_t slots = SlotsOfOrders(N, n, -std::int64_t{n}, std::int64_t{m} - 1);
    for (std::int64_t nuBefore = 1; nuBefore < nu; ++nuBefore)
        for (std::int64_t muBefore = -nuBefore; muBefore <= nuBefore; ++muBefore)
            slots += GroupBound(m, n, muBefore, nuBefore) + 1;
    for (std::int64_t muBefore = -std::int64_t{nu}; muBefore < mu; ++muBefore)
        slots += GroupBound(m, n, muBefore, nu) + 1;
    return slots + (std::int64_t{n} + nu - p) / 2;
}

}  // namespace gaunt::format
