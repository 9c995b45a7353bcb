/*
 * Forwards both numbers unchanged to the format namespace, which builds the name.
 */
#include <gaunt/kernel/coefficient_file_name.h>

#include <gaunt/format/table_format.h>

namespace gaunt::kernel {

std::string CoefficientFileName(std::int32_t N, std::int32_t n) { return format::CoefficientFileName(N, n); }

}  // namespace gaunt::kernel
