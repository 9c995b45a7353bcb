#pragma once
// The two arithmetics a value or a table file can be computed in, and their
// one spelling on every interface (command line, Python, Fortran):
//   "recursion"          the calculator window's recursion, bit for bit the
//                        files its table mode writes;
//   "correctly-rounded"  the extended value nearest to the exact coefficient.
#include <optional>
#include <string_view>

namespace gaunt::format {

enum class Arithmetic { Recursion, CorrectlyRounded };

constexpr std::string_view ArithmeticName(Arithmetic arithmetic) {
    return arithmetic == Arithmetic::Recursion ? "recursion" : "correctly-rounded";
}

// The arithmetic spelt `name`, or nothing for any other text.
constexpr std::optional<Arithmetic> ArithmeticNamed(std::string_view name) {
    if (name == ArithmeticName(Arithmetic::Recursion)) return Arithmetic::Recursion;
    if (name == ArithmeticName(Arithmetic::CorrectlyRounded)) return Arithmetic::CorrectlyRounded;
    return std::nullopt;
}

// For messages: "correctly-rounded or recursion".
constexpr std::string_view ArithmeticChoices = "correctly-rounded or recursion";

}  // namespace gaunt::format
