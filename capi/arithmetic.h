#pragma once
// The arithmetic argument of the C functions, checked once for all of them.
#include <string>

#include <gaunt/format/arithmetic.h>

#include "call_guard.h"

namespace gaunt::capi {

using format::Arithmetic;

inline Arithmetic ArithmeticOf(int code) {
    if (code == GAUNT_CORRECTLY_ROUNDED) return Arithmetic::CorrectlyRounded;
    if (code == GAUNT_RECURSION) return Arithmetic::Recursion;
    throw Refusal(GAUNT_INVALID_ARGUMENT, "arithmetic = " + std::to_string(code) +
                                              " is neither GAUNT_CORRECTLY_ROUNDED (0) nor GAUNT_RECURSION (1)");
}

}  // namespace gaunt::capi
