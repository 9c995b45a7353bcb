// Correctly rounded coefficient files: the evaluator's table groups,
// computed on several cores and written in file order.
#include <stdexcept>

#include "file_writers.h"

namespace tableset::detail {

bool WriteCorrectlyRoundedCoefficientFile(std::int32_t, std::int32_t, const std::filesystem::path&, RunState&,
                                          unsigned) {
    throw std::logic_error("correctly rounded tables wait for the evaluator");  // TEMPORARY until the evaluator lands
}

}  // namespace tableset::detail
