#pragma once
// Layout of a position file Tessaly_<N>_<n>.dat.
//
// A position file has one 32-bit record for every (m, nu, mu, q) with
// m = -n..n, nu = 1..N, mu = -nu..nu, q = 0..n (first index slowest). One
// (m, nu, mu) is a group; its records q = 0..Q hold consecutive slot numbers
// counted from 0 over the whole file, the records q = Q+1..n hold -1. Slot k
// names record k of the coefficient file Vorlane_<N>_<n>.dat, which runs
// through the same groups in the same order and gives each group Q + 1
// records.
#include <cstdint>
#include <limits>
#include <string>

namespace gaunt::positions {

// Value of a record that names no coefficient.
constexpr std::int32_t NoSlot = -1;

// Largest slot count a file may have: slot numbers are 32-bit signed.
constexpr std::int64_t MaxSlotCount = std::numeric_limits<std::int32_t>::max();

// "Tessaly_<N>_<n>.dat", both numbers in plain decimal.
std::string PositionFileName(std::int32_t N, std::int32_t n);

// The bound Q of group (m, nu, mu) for split value n: min(n, nu, R) with R the
// half of x = n + nu - |m + mu| rounded to nearest, ties to even (x = 3 gives
// 2, x = 5 gives 2). Defined for |m| <= n and |mu| <= nu, where x >= 0.
std::int32_t GroupBound(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu);

// Records of one position file: (2n + 1)(n + 1) N (N + 2), and 0 when there
// is no group (N < 1 or n < 0). A count beyond 64 bits throws
// std::out_of_range; callers check SlotsFit first.
std::int64_t RecordCount(std::int32_t N, std::int32_t n);

// Largest slot count SlotCount reports exactly (2^62).
constexpr std::int64_t MaxCountedSlots = std::int64_t{1} << 62;

// Slots S of the file for N and n, the sum of Q + 1 over its groups; 0 when
// there is no group. Counting stops as soon as the sum exceeds `limit`
// (itself capped at MaxCountedSlots), so that a hopelessly large N costs no
// more than a valid one; the result is then some value > limit.
std::int64_t SlotCount(std::int32_t N, std::int32_t n, std::int64_t limit = MaxCountedSlots);

// Whether every slot number of the file for N and n fits into 32 bits.
bool SlotsFit(std::int32_t N, std::int32_t n);

}  // namespace gaunt::positions
