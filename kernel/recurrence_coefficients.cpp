// The two recurrence coefficients of the Gaunt recursion, AlphaCoef and
// ACoef (their formulas are in recursion_steps.h), and the refusal of index
// products that leave 64 bits.
#include <gaunt/kernel/Gaunt_recursive.h>
#include "recursion_steps.h"

namespace gaunt::kernel {

namespace recursion {

void ThrowProductOutOfRange() {
    throw KernelRangeError("Gaunt coefficient indices too large: an integer product of the recursion exceeds 64 bits");
}

}  // namespace recursion

double AlphaCoef(std::int32_t n, std::int32_t nu, std::int32_t p) { return recursion::AlphaOf(n, nu, p); }

double ACoef(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu, std::int32_t p) {
    return recursion::ACoefOf(m, n, mu, nu, p);
}

}  // namespace gaunt::kernel
