// Correctly rounded coefficient files: the evaluator's table groups,
// computed on several cores and written in file order.
#include <gaunt/evaluator/correctly_rounded.h>
#include "file_writers.h"

namespace gaunt::tableset::detail {

FinishedFile WriteCorrectlyRoundedCoefficientFile(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                                  const std::string& name, RunState& state, unsigned threads) {
    const GroupValues values = [N, n](std::int64_t firstGroup, std::int64_t count, std::vector<long double>& out) {
        correctly_rounded::TableGroups(N, n, firstGroup, count, out);
    };
    return WriteCoefficientFileInChunks(N, n, folder, name, state, threads, values);
}

}  // namespace gaunt::tableset::detail
