#pragma once
// The name of a coefficient file, a rule of the file format: "Vorlane_<N>_<n>.dat",
// N and n in plain decimal without sign or leading zeros. A reader finds the
// table of N and n by this name beside its position file.
#include <cstdint>
#include <string>

namespace gaunt::kernel {

std::string CoefficientFileName(std::int32_t N, std::int32_t n);

}  // namespace gaunt::kernel
