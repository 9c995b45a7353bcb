// The two recurrence coefficients of the Gaunt recursion, AlphaCoef and
// ACoef, on 64-bit indices. Both are doubles by design: AlphaCoef is rounded
// twice (the quotient in extended, then to double), ACoef holds an integer.
#include "Gaunt_recursive.h"
#include "recursion_steps.h"

namespace recursion {

void ThrowProductOutOfRange() {
    throw KernelRangeError(
        "Gaunt coefficient indices too large: an integer product of the recursion exceeds 64 bits");
}

double AlphaOf(Wide n, Wide nu, Wide p) {
    const Wide pp = Mul(p, p);
    const Wide x = Mul(pp - Mul(n - nu, n - nu), pp - Mul(n + nu + 1, n + nu + 1));
    const Wide y = Mul(4, pp) - 1;
    // Two roundings: the quotient in extended, then to double.
    return static_cast<double>(Ext(x) / Ext(y));
}

double ACoefOf(Wide m, Wide n, Wide mu, Wide nu, Wide p) {
    const Wide value = Sub(Product(p, p - 1, m - mu), Product(m + mu, n - nu, n + nu + 1));
    constexpr Wide kExactInDouble = Wide{1} << 53;
    if (value > kExactInDouble || value < -kExactInDouble) ThrowProductOutOfRange();
    return static_cast<double>(value);
}

}  // namespace recursion

double AlphaCoef(std::int32_t n, std::int32_t nu, std::int32_t p) { return recursion::AlphaOf(n, nu, p); }

double ACoef(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu, std::int32_t p) {
    return recursion::ACoefOf(m, n, mu, nu, p);
}
