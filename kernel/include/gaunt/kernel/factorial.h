#pragma once
// Factorials as the coefficient tables define them: an eleven-term log-gamma
// series in x87 extended precision, not exact integer products. The small,
// systematic shortfall of the series is part of every published coefficient.
#include <cstdint>

namespace gaunt::kernel {

static_assert(sizeof(long double) >= 10 && __LDBL_MANT_DIG__ == 64,
              "the coefficient tables need the 80-bit extended type (64-bit significand)");

// Close to k! for k >= 0. Throws FloatingPointError outside the domain.
long double Factorial(std::int32_t k);

// Close to a*(a+1)*...*(a+k-1), as Factorial(a+k-1) / Factorial(a-1).
long double RisingFactorial(std::int32_t a, std::int32_t k);

}  // namespace gaunt::kernel
