#include <gaunt/kernel/coefficient_file_name.h>

namespace gaunt::kernel {

std::string CoefficientFileName(std::int32_t N, std::int32_t n) {
    return "Vorlane_" + std::to_string(N) + "_" + std::to_string(n) + ".dat";
}

}  // namespace gaunt::kernel
