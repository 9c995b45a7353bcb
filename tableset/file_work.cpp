// The work of writing one file of a set, the measure the shards are
// balanced by (see set_plan.h). A file's bytes alone mislead: a position
// file takes a core about a nanosecond a byte, a coefficient file by the
// recursion three, and a correctly rounded one tens, more the larger its
// degrees. The model and its constants come from timing every file of the
// sets of N = 20, 30 and 50 on one core (the records computed in memory, the
// files written to a memory file system), fitted over all of them to within
// 10 % a file for the correctly rounded ones; what a shard sums is closer
// still. Integers throughout: every machine computes the same shards.
#include <gaunt/tableset/set_plan.h>

#include <algorithm>
#include <cstdlib>

namespace gaunt::tableset {
namespace {

// Picoseconds of one core.
constexpr std::uint64_t PositionPerByte = 1000;
constexpr std::uint64_t RecursionPerByte = 3000;
constexpr std::uint64_t WritingPerByte = 1000;
// A correctly rounded family of L values in a group (m, n, mu, nu): about
// 30.7 ns a value, and 0.0185 ns a value times (n + nu)^2, as the sums
// behind each value lengthen with the degrees.
constexpr std::uint64_t CorrectlyRoundedPerValue = 30700;
constexpr std::uint64_t PerValueAndDegreeSquaredTimes2 = 37;  // 18.5 ps

// Of the groups of the table (N, n): the sum of their families' lengths,
// and of the lengths times (n + nu)^2. A group's family length depends on
// nu and t = m + mu only; the pairs (m, mu) of one t are counted at once.
struct FamilySums {
    std::uint64_t values = 0;
    std::uint64_t valuesTimesDegreeSquared = 0;
};

FamilySums FamiliesOf(std::int32_t N, std::int32_t n) {
    FamilySums sums;
    for (std::int64_t nu = 1; nu <= N; ++nu) {
        const std::int64_t degree = n + nu;
        for (std::int64_t t = -degree; t <= degree; ++t) {
            const std::int64_t pairs = std::min<std::int64_t>(n, t + nu) - std::max<std::int64_t>(-n, t - nu) + 1;
            if (pairs <= 0) continue;
            const std::int64_t length = std::min({std::int64_t{n}, nu, (degree - std::abs(t)) / 2}) + 1;
            sums.values += static_cast<std::uint64_t>(pairs * length);
            sums.valuesTimesDegreeSquared += static_cast<std::uint64_t>(pairs * length * degree * degree);
        }
    }
    return sums;
}

}  // namespace

std::uint64_t FileWork(std::int32_t N, const SetFile& file, Arithmetic arithmetic) {
    if (!file.coefficients) return PositionPerByte * file.bytes;
    if (arithmetic == Arithmetic::Recursion) return RecursionPerByte * file.bytes;
    const FamilySums sums = FamiliesOf(N, file.n);
    return WritingPerByte * file.bytes + CorrectlyRoundedPerValue * sums.values +
           PerValueAndDegreeSquaredTimes2 * sums.valuesTimesDegreeSquared / 2;
}

}  // namespace gaunt::tableset
