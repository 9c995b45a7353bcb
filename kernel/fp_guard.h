#pragma once
// Detection of floating-point faults through the sticky status flags.
// Hardware traps stay disabled so that no other code in the process (the
// window toolkit in particular) sees a changed environment. The empty asm
// statements pin the arithmetic between the flag operations: a value passed
// through Pin() must be complete before the next flag test, and an input
// passed through Pin() after a flag reset cannot be used before it.
#include <cfenv>

#include "floating_point_error.h"

namespace fpguard {

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

template <class T>
inline void Pin(T& value) {
    asm volatile("" : "+m"(value) : : "memory");
}

// Several flags at once: the kind that the earliest arithmetic step raises
// wins (an invalid logarithm precedes later divisions, which precede the
// final exponential).
[[noreturn]] void RaiseFault(int flags);

inline void ThrowOnFault() {
    asm volatile("" : : : "memory");
    const int flags = fetestexcept(kFaultFlags);
    if (flags != 0) RaiseFault(flags);
}

// Starts with cleared flags and hands the caller's flags back on exit, so
// that nested scopes neither lose nor invent faults of the enclosing one.
class FaultScope {
public:
    FaultScope() {
        callerFlags_ = fetestexcept(FE_ALL_EXCEPT);
        fegetexceptflag(&saved_, FE_ALL_EXCEPT);
        feclearexcept(FE_ALL_EXCEPT);
        asm volatile("" : : : "memory");
    }
    ~FaultScope() {
        asm volatile("" : : : "memory");
        if (callerFlags_ != 0) fesetexceptflag(&saved_, callerFlags_);
    }
    FaultScope(const FaultScope&) = delete;
    FaultScope& operator=(const FaultScope&) = delete;

    // Completes value, then raises the fault its computation met, if any.
    template <class T>
    T Checked(T value) {
        Pin(value);
        ThrowOnFault();
        return value;
    }

private:
    fexcept_t saved_{};
    int callerFlags_ = 0;
};

}  // namespace fpguard
