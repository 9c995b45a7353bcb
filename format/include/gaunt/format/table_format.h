#pragma once
// The table file format, in one place: the names of a set's files, the
// 10-byte coefficient record, the order of the groups (m, nu, mu), the bound
// Q of a group, the counts of groups, records and slots, where a coefficient
// a(m,n,mu,nu,p) stands in both files, and the text that names it. Everything
// that reads or writes a table file stands on these rules; the standard
// library is all they need.
//
// A table of order N and split value n runs through the groups (m, nu, mu)
// with m = -n..n, nu = 1..N, mu = -nu..nu (first index slowest). Group
// (m, nu, mu) gives the coefficient file Vorlane_<N>_<n>.dat Q + 1 records,
// q = 0..Q, record q holding a(m,n,mu,nu,n+nu-2q); the position file
// Tessaly_<N>_<n>.dat gives every group n + 1 32-bit records, q = 0..n, the
// first Q + 1 of them the numbers of those coefficient records (slots), the
// rest -1.
#include <cstddef>
#include <cstdint>
#include <string>

namespace gaunt::format {

// The largest table order: the slot numbers of every file of N = 214 fit
// 32 bits, those of N = 215 do not.
constexpr std::int32_t MaxTableN = 214;

// Bytes of one coefficient record and of one position record.
constexpr std::size_t kCoefficientRecordSize = 10;
constexpr std::size_t kPositionRecordSize = 4;

// "Vorlane_<N>_<n>.dat" and "Tessaly_<N>_<n>.dat", the numbers in plain
// decimal (a minus sign where negative, no leading zeros).
std::string CoefficientFileName(std::int64_t N, std::int64_t n);
std::string PositionFileName(std::int64_t N, std::int64_t n);

// "a(m,n,mu,nu,p)" with the numbers filled in, as reports name a coefficient.
std::string IndicesText(std::int64_t m, std::int64_t n, std::int64_t mu, std::int64_t nu, std::int64_t p);

// The bound Q of group (m, nu, mu) for split value n: min(n, nu, R), R the
// half of x = n + nu - |m + mu| rounded to nearest with ties to even (x = 3
// gives 2, x = 5 gives 2). Defined for |m| <= n and |mu| <= nu; 64-bit so
// that no sum of 32-bit indices overflows.
std::int64_t GroupBound(std::int64_t m, std::int64_t n, std::int64_t mu, std::int64_t nu);

// Groups of a table, (2n + 1) N (N + 2); 0 when there is none (N < 1 or
// n < 0). A count beyond 64 bits throws std::out_of_range.
std::int64_t GroupCount(std::int32_t N, std::int32_t n);

// Records of the position file, (n + 1) per group; 0 without groups. A
// count beyond 64 bits throws std::out_of_range.
std::int64_t PositionRecordCount(std::int32_t N, std::int32_t n);

// Records of the coefficient file (its slot count), the sum of Q + 1 over the
// groups, by a closed sum over nu and the summed order m + mu; 0 without
// groups. For 0 <= n <= N <= MaxTableN and any N, n whose count fits 64 bits.
std::int64_t CoefficientRecordCount(std::int32_t N, std::int32_t n);

// A group's indices and its number in file order (0-based).
struct Group {
    std::int32_t m, nu, mu;
};
// Defined for 0 <= g < GroupCount(N, n) and for groups inside the table.
Group GroupAt(std::int32_t N, std::int32_t n, std::int64_t g);
std::int64_t GroupNumber(std::int32_t N, std::int32_t n, const Group& group);

// Where a(m,n,mu,nu,p) of the table N, n stands: its position record (group
// number times (n + 1) plus q) and its coefficient record (the slot held
// there), q = (n + nu - p) / 2. Defined for indices inside the table with
// n + nu - p even and q <= Q of the group.
std::int64_t PositionIndex(std::int32_t N, std::int32_t n, std::int32_t m, std::int32_t mu, std::int32_t nu,
                           std::int32_t p);
std::int64_t RecordIndex(std::int32_t N, std::int32_t n, std::int32_t m, std::int32_t mu, std::int32_t nu,
                         std::int32_t p);

}  // namespace gaunt::format
