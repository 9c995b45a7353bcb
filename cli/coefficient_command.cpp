// gaunt-tables coefficient m n mu nu p [--exact]
#include <cstdio>

#include "Gaunt_recursive.h"
#include "command_line.h"
#include "command_support.h"
#include "exact_gaunt.h"
#include "float_format.h"
#include "number_text.h"
#include "rational_rounding.h"

namespace gaunt_cli {
namespace {

// Digits of the exact decimal value: more than any extended value carries.
constexpr int ExactDecimalDigits = 30;

std::string ShortFloat(long double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2Le", value);
    return text;
}

}  // namespace

int CoefficientCommand(const std::vector<std::string>& args, const CommandStreams& io) {
    const std::string command = "coefficient";
    std::vector<std::string> texts;
    bool exact;
    try {
        const ParsedCommand parsed = ParseCommand(args, {.allowDir = false, .allowExact = true});
        if (parsed.help) {
            io.out << CoefficientHelp;
            return ExitOk;
        }
        RequirePositionals(parsed, {"m", "n", "mu", "nu", "p"});
        texts = parsed.positionals;
        exact = parsed.exact;
    } catch (const UsageError& e) {
        return ReportUsageError(io, command, e.what());
    }
    GauntIndices indices{};
    if (const std::optional<Refusal> refusal = SingleRequestRefusal(texts, indices))
        return ReportRefusal(io, command, *refusal);
    const auto [m, n, mu, nu, p] = indices;

    const std::string label = ToText(indices);
    long double value;
    try {
        value = GauntByRecursion(m, n, mu, nu, p);
    } catch (const std::exception& e) {
        io.err << "gaunt-tables " << command << ": " << label << " cannot be computed: " << e.what() << '\n';
        return ExitFailure;
    }
    io.out << label << " = " << FormatExponent(value, '.') << '\n';
    io.out << "extended value:     " << RoundTripText(value) << '\n';
    if (!exact) return ExitOk;

    const mpq_class reference = ExactGaunt(m, n, mu, nu, p);
    io.out << "exact value:        " << reference.get_str() << '\n';
    io.out << "exact decimal:      " << DecimalText(reference, ExactDecimalDigits) << '\n';
    if (reference == 0)
        io.out << "deviation:          " << ShortFloat(RelativeDeviation(value, reference))
               << " (absolute; the exact value is zero)\n";
    else
        io.out << "relative deviation: " << ShortFloat(RelativeDeviation(value, reference)) << '\n';
    return ExitOk;
}

}  // namespace gaunt_cli
