/*
 * Turns raised status flags into one typed exception whose text follows from its kind.
 */
#include <gaunt/kernel/floating_point_error.h>

#include "fp_guard.h"

namespace gaunt::kernel {

namespace {

const char* MessageOf(FloatingPointError::Kind kind) {
    switch (kind) {
        case FloatingPointError::Kind::InvalidOperation: return "Invalid floating point operation";
        case FloatingPointError::Kind::DivisionByZero: return "Floating point division by zero";
        case FloatingPointError::Kind::Overflow: return "Floating point overflow";
    }
    return "Floating point error";
}

}  // namespace

FloatingPointError::FloatingPointError(Kind kind) : std::runtime_error(MessageOf(kind)), kind_(kind) {}

namespace fpguard {

// FE_INVALID | FE_OVERFLOW, for example, is thrown as InvalidOperation. The mask must hold at
// least one fault flag, as ThrowOnFault ensures: whatever lacks the first two, even 0, ends as
// Overflow.
void RaiseFault(int flags) {
    if (flags & FE_INVALID) throw FloatingPointError(FloatingPointError::Kind::InvalidOperation);
    if (flags & FE_DIVBYZERO) throw FloatingPointError(FloatingPointError::Kind::DivisionByZero);
    throw FloatingPointError(FloatingPointError::Kind::Overflow);
}

}  // namespace fpguard

}  // namespace gaunt::kernel
