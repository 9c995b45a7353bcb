// Sizes of the files of a set, known before anything is computed: a run
// compares their sum with the free space of its folder before it writes.
#include <stdexcept>
#include <string>

#include <gaunt/format/table_format.h>
#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset {

std::int32_t MaxN(Arithmetic arithmetic) { return arithmetic == Arithmetic::Recursion ? MaxRecursionN : MaxTableN; }

std::int64_t GroupCount(std::int32_t N, std::int32_t n) { return format::GroupCount(N, n); }

std::uint64_t CoefficientRecordCount(std::int32_t N, std::int32_t n) {
    if (N > MaxTableN || n < 1 || n > N) {
        const std::string table = "coefficient table N = " + std::to_string(N) + ", n = " + std::to_string(n);
        if (N > MaxTableN)
            throw std::out_of_range(table + ": N is above the largest table order " + std::to_string(MaxTableN));
        throw std::invalid_argument(table + ": the split value n must lie in 1..N");
    }
    return static_cast<std::uint64_t>(format::CoefficientRecordCount(N, n));
}

std::uint64_t CoefficientFileBytes(std::int32_t N, std::int32_t n) {
    return format::kCoefficientRecordSize * CoefficientRecordCount(N, n);
}

std::uint64_t PositionFileBytes(std::int32_t N, std::int32_t n) {
    return format::kPositionRecordSize * static_cast<std::uint64_t>(format::PositionRecordCount(N, n));
}

}  // namespace gaunt::tableset
