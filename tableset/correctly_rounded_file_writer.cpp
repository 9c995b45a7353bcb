// Correctly rounded coefficient files: the evaluator's table groups,
// computed on several cores and written in file order.
#include "file_writers.h"

namespace gaunt::tableset::detail {

FinishedFile WriteCorrectlyRoundedCoefficientFile(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                                  const std::string& name, RunState& state, unsigned threads) {
    return WriteCoefficientFileInChunks(N, n, folder, name, state, threads, CorrectlyRoundedGroups(N, n));
}

}  // namespace gaunt::tableset::detail
