#pragma once
// Floating-point faults of the extended arithmetic (invalid operation,
// division by zero, overflow) surface as this exception; underflow and
// inexact results never do.
#include <stdexcept>
#include <string>

namespace gaunt::kernel {

class FloatingPointError : public std::runtime_error {
public:
    enum class Kind { InvalidOperation, DivisionByZero, Overflow };
    explicit FloatingPointError(Kind kind);
    Kind kind() const noexcept { return kind_; }

private:
    Kind kind_;
};

}  // namespace gaunt::kernel
