#pragma once
// Detection of floating-point faults through the sticky status flags.
// Hardware traps stay disabled so that no other code in the process (the
// window toolkit in particular) sees a changed environment.
//
// The flags are read straight from the x87 status word (fnstsw) and from
// SSE's control and status register (stmxcsr); both keep invalid operation,
// division by zero and overflow in the bits that FE_INVALID, FE_DIVBYZERO and
// FE_OVERFLOW name, so one OR gives what fetestexcept gives, at a fraction of
// its cost. Flags handed back to a caller go into SSE's register alone:
// fetestexcept and every test here see the union of both units.
//
// The empty asm statements pin the arithmetic between the flag operations: a
// value passed through Pin() must be complete before the next flag test, and
// an input passed through Pin() after a flag reset cannot be used before it.
#include <cfenv>
#include <cstdint>

#include <gaunt/kernel/floating_point_error.h>

namespace gaunt::kernel {

namespace fpguard {

constexpr int kFaultFlags = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

static_assert(FE_INVALID == 0x01 && FE_DIVBYZERO == 0x04 && FE_OVERFLOW == 0x08,
              "the fault bits of the x87 status word and of MXCSR");

template <class T>
inline void Pin(T& value) {
    asm volatile("" : "+m"(value) : : "memory");
}

// Every exception flag raised so far (a subset of FE_ALL_EXCEPT).
inline int RaisedFlags() {
    std::uint16_t x87 = 0;
    std::uint32_t sse = 0;
    asm volatile("fnstsw %0" : "=m"(x87) : : "memory");
    asm volatile("stmxcsr %0" : "=m"(sse) : : "memory");
    return (x87 | static_cast<int>(sse)) & FE_ALL_EXCEPT;
}

// Lowers every exception flag of both units.
inline void ClearFlags() {
    std::uint32_t sse = 0;
    asm volatile("fnclex" : : : "memory");
    asm volatile("stmxcsr %0" : "=m"(sse) : : "memory");
    sse &= ~static_cast<std::uint32_t>(FE_ALL_EXCEPT);
    asm volatile("ldmxcsr %0" : : "m"(sse) : "memory");
}

// Raises `flags` again (in SSE's register), without trapping.
inline void RaiseFlags(int flags) {
    std::uint32_t sse = 0;
    asm volatile("stmxcsr %0" : "=m"(sse) : : "memory");
    sse |= static_cast<std::uint32_t>(flags & FE_ALL_EXCEPT);
    asm volatile("ldmxcsr %0" : : "m"(sse) : "memory");
}

// Several flags at once: invalid operation wins over division by zero, which
// wins over overflow. Within one checked value that is the order in which
// the arithmetic meets them (an invalid logarithm precedes later divisions,
// which precede the final exponential).
[[noreturn]] void RaiseFault(int flags);

inline void ThrowOnFault() {
    const int flags = RaisedFlags() & kFaultFlags;
    if (flags != 0) RaiseFault(flags);
}

// Sets aside the fault flags that are raised already when arithmetic of our
// own begins, and hands them back at the end, so that neither an enclosing
// computation's faults are lost nor are they taken for faults of ours. A
// scope that meets no raised fault flag touches nothing.
class CallerFlags {
public:
    CallerFlags() { SetAside(); }
    ~CallerFlags() {
        if (setAside_ != 0) RaiseFlags(setAside_);
    }
    CallerFlags(const CallerFlags&) = delete;
    CallerFlags& operator=(const CallerFlags&) = delete;

    // Sets aside what was raised since (for instance by a window's handlers
    // between two groups of a table run).
    void SetAside() {
        const int raised = RaisedFlags();
        if ((raised & kFaultFlags) == 0) return;
        setAside_ |= raised;
        ClearFlags();
    }

private:
    int setAside_ = 0;
};

// A computation that tests each of its values for faults as it goes: the
// first value whose arithmetic met a fault raises it.
class FaultScope {
public:
    FaultScope() = default;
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
    CallerFlags caller_;
};

}  // namespace fpguard

}  // namespace gaunt::kernel
