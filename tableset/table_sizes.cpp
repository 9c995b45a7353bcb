// Sizes of the files of a set, known before anything is computed: a run
// compares their sum with the free space of its folder before it writes.
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/positions/position_layout.h>
#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset {

std::int32_t MaxN(Arithmetic arithmetic) {
    return arithmetic == Arithmetic::Recursion ? MaxRecursionN : MaxTableN;
}

std::int64_t GroupCount(std::int32_t N, std::int32_t n) {
    if (N < 1 || n < 0) return 0;
    return (2 * std::int64_t{n} + 1) * N * (std::int64_t{N} + 2);
}

std::uint64_t CoefficientRecordCount(std::int32_t N, std::int32_t n) {
    // The coefficient file holds the evaluator's table in record order. The
    // tests compare this count with positions::SlotCount.
    return static_cast<std::uint64_t>(correctly_rounded::TableRecordCount(N, n));
}

std::uint64_t CoefficientFileBytes(std::int32_t N, std::int32_t n) { return 10 * CoefficientRecordCount(N, n); }

std::uint64_t PositionFileBytes(std::int32_t N, std::int32_t n) {
    return 4 * static_cast<std::uint64_t>(positions::RecordCount(N, n));
}

}  // namespace gaunt::tableset
