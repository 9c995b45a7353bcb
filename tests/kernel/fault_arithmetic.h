#pragma once
// Floating-point faults raised by real arithmetic, in the x87 unit (extended
// values) or in SSE (doubles), for the tests of fault detection.
#include <cfloat>

#include <gaunt/kernel/floating_point_error.h>

using gaunt::kernel::FloatingPointError;

namespace faulttest {

enum class Unit { X87, Sse };

inline const char* UnitName(Unit unit) { return unit == Unit::X87 ? "x87" : "SSE"; }

// 0/0, 1/0 or the largest finite value squared, computed at run time.
inline void RaiseByArithmetic(FloatingPointError::Kind kind, Unit unit) {
    using Kind = FloatingPointError::Kind;
    if (unit == Unit::X87) {
        volatile long double zero = 0.0L, one = 1.0L, big = LDBL_MAX;
        volatile long double result = 0.0L;
        if (kind == Kind::InvalidOperation) result = zero / zero;
        if (kind == Kind::DivisionByZero) result = one / zero;
        if (kind == Kind::Overflow) result = big * big;
        (void)result;
    } else {
        volatile double zero = 0.0, one = 1.0, big = DBL_MAX;
        volatile double result = 0.0;
        if (kind == Kind::InvalidOperation) result = zero / zero;
        if (kind == Kind::DivisionByZero) result = one / zero;
        if (kind == Kind::Overflow) result = big * big;
        (void)result;
    }
}

}  // namespace faulttest
