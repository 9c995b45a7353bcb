// Fault detection through the sticky status flags, read straight from the
// x87 status word and SSE's register: every fault kind is seen whichever
// unit raised it, several kinds are reported in a fixed order, and flags
// that were raised before a computation are set aside and handed back.
#include <cfenv>
#include <optional>

#include <gtest/gtest.h>

#include "fault_arithmetic.h"
#include "fp_guard.h"

using gaunt::kernel::FloatingPointError;

namespace {

using faulttest::RaiseByArithmetic;
using faulttest::Unit;
using Kind = FloatingPointError::Kind;

struct FaultCase {
    Kind kind;
    Unit unit;
    int flag;
    const char* message;
};

const FaultCase kFaults[] = {
    {Kind::InvalidOperation, Unit::X87, FE_INVALID, "Invalid floating point operation"},
    {Kind::InvalidOperation, Unit::Sse, FE_INVALID, "Invalid floating point operation"},
    {Kind::DivisionByZero, Unit::X87, FE_DIVBYZERO, "Floating point division by zero"},
    {Kind::DivisionByZero, Unit::Sse, FE_DIVBYZERO, "Floating point division by zero"},
    {Kind::Overflow, Unit::X87, FE_OVERFLOW, "Floating point overflow"},
    {Kind::Overflow, Unit::Sse, FE_OVERFLOW, "Floating point overflow"},
};

// The fault kind that the flag test reports, if any.
std::optional<Kind> Reported() {
    try {
        gaunt::kernel::fpguard::ThrowOnFault();
        return std::nullopt;
    } catch (const FloatingPointError& e) { return e.kind(); }
}

class FaultFlags : public ::testing::Test {
protected:
    void SetUp() override { std::feclearexcept(FE_ALL_EXCEPT); }
    void TearDown() override { std::feclearexcept(FE_ALL_EXCEPT); }
};

TEST_F(FaultFlags, EachKindIsSeenWhicheverUnitRaisedIt) {
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.message + std::string(" in ") + faulttest::UnitName(c.unit));
        gaunt::kernel::fpguard::ClearFlags();
        EXPECT_EQ(Reported(), std::nullopt);
        RaiseByArithmetic(c.kind, c.unit);
        EXPECT_EQ(gaunt::kernel::fpguard::RaisedFlags() & gaunt::kernel::fpguard::kFaultFlags, c.flag);
        EXPECT_EQ(std::fetestexcept(gaunt::kernel::fpguard::kFaultFlags), c.flag)
            << "the same flags the C library sees";
        try {
            gaunt::kernel::fpguard::ThrowOnFault();
            ADD_FAILURE() << "no fault reported";
        } catch (const FloatingPointError& e) {
            EXPECT_EQ(e.kind(), c.kind);
            EXPECT_STREQ(e.what(), c.message);
        }
        gaunt::kernel::fpguard::ClearFlags();
        EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0) << "lowered in both units";
    }
}

TEST_F(FaultFlags, SeveralKindsReportInvalidBeforeDivisionBeforeOverflow) {
    RaiseByArithmetic(Kind::Overflow, Unit::X87);
    RaiseByArithmetic(Kind::DivisionByZero, Unit::Sse);
    EXPECT_EQ(Reported(), Kind::DivisionByZero);
    RaiseByArithmetic(Kind::InvalidOperation, Unit::X87);
    EXPECT_EQ(Reported(), Kind::InvalidOperation);
}

TEST_F(FaultFlags, FlagsRaisedBeforeAreSetAsideAndHandedBack) {
    RaiseByArithmetic(Kind::DivisionByZero, Unit::X87);
    {
        gaunt::kernel::fpguard::CallerFlags caller;
        EXPECT_EQ(Reported(), std::nullopt) << "not a fault of the computation";
        RaiseByArithmetic(Kind::InvalidOperation, Unit::Sse);  // raised between two steps ...
        caller.SetAside();                                     // ... and set aside as well
        EXPECT_EQ(Reported(), std::nullopt);
        RaiseByArithmetic(Kind::Overflow, Unit::X87);  // the computation's own fault
        EXPECT_EQ(Reported(), Kind::Overflow);
    }
    EXPECT_EQ(std::fetestexcept(gaunt::kernel::fpguard::kFaultFlags), FE_DIVBYZERO | FE_INVALID | FE_OVERFLOW);

    // With no fault flag raised, nothing is touched: an inexact result stays.
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile double third = 1.0;
    third = third / 3.0;
    { gaunt::kernel::fpguard::CallerFlags caller; }
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), FE_INEXACT);
}

}  // namespace
