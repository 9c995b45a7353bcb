#include "coefficient_file_name.h"

std::string CoefficientFileName(std::int32_t N, std::int32_t n) {
    return "Vorlane_" + std::to_string(N) + "_" + std::to_string(n) + ".dat";
}
