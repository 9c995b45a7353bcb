/*
 * Turns computed coefficients into output text, appending to a string the caller owns and writes
 * out. A caller runs Begin once, Append for each result and End once on the same writer, which
 * remembers whether it has appended so that array commas and the closing bracket come out right.
 * The string may be emptied between calls, as the batch loop does after each block. When exact
 * figures are asked for, Append recomputes the coefficient as a rational and measures the given
 * value against it.
 */
#include "coefficient_output.h"

#include <array>
#include <charconv>

#include "command_support.h"
#include <gaunt/exact/exact_b.h>
#include <gaunt/exact/exact_gaunt.h>
#include <gaunt/text/number_text.h>
#include <gaunt/text/rational_text.h>
#include <gaunt/platform/float_format.h>
#include <gaunt/exact/rational_rounding.h>

namespace gaunt::cli {

namespace {

// Digits of the exact decimal value: more than any extended value carries.
constexpr int ExactDecimalDigits = 30;

void AppendInt(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the conversion always fits and its
    // error code needs no check.
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

}  // namespace

void AppendShortestValue(std::string& out, long double value) {
    char buffer[text::ShortestTextCapacity];
    out.append(buffer, text::WriteShortestText(value, buffer));
}

namespace {

// The five indices, each after its text in `before`; `after` follows the
// last: the one spelling of an index set for all three formats.
using IndexTexts = std::array<const char*, 5>;
constexpr IndexTexts TextIndices{"(", ",", ",", ",", ","};
constexpr IndexTexts CsvIndices{"", ",", ",", ",", ","};
constexpr IndexTexts JsonIndices{"{\"m\":", ",\"n\":", ",\"mu\":", ",\"nu\":", ",\"p\":"};

// With TextIndices and ") = ", the set 0,1,0,1,0 becomes "(0,1,0,1,0) = "; the coefficient's name
// has to be in `out` already.
void AppendIndices(std::string& out, const Indices& at, const IndexTexts& before, const char* after) {
    const std::int32_t values[] = {at.m, at.n, at.mu, at.nu, at.p};
    for (std::size_t i = 0; i < before.size(); ++i) {
        out += before[i];
        AppendInt(out, values[i]);
    }
    out += after;
}

// The exact value and how far the printed value lies from it: relative, or
// absolute where the exact value is zero. Computed in rationals, so that
// even the deviation of a correctly rounded value (below 2^-64) shows.
struct ExactFigures {
    mpq_class exact;
    std::string deviation;
    bool relative;

    std::string Fraction() const { return exact.get_str(); }
    // Its decimal digits take GMP a while: made only where they are printed.
    std::string Decimal() const { return text::DecimalText(exact, ExactDecimalDigits); }
};

// For value 0.5 and exact 1/4 the difference is 1/4 and the relative deviation 1; for exact 0 the
// same value gives the absolute deviation 0.5.
ExactFigures ExactFiguresOf(const Indices& at, CoefficientKind kind, long double value) {
    // Kind B would land in the branch for a, so callers must refuse b together with exact figures
    // beforehand, as RequireKindApplies does.
    mpq_class exact = kind == CoefficientKind::BHat ? exact::ExactBHat(at.m, at.n, at.mu, at.nu, at.p)
                                                    : exact::ExactGaunt(at.m, at.n, at.mu, at.nu, at.p);
    const mpq_class difference = abs(exact::ExactRational(value) - exact);
    const bool relative = exact != 0;
    // The zero test guards the division, since GMP traps on a zero divisor. The explicit mpq_class
    // gives both branches one type, as gmpxx quotients are unevaluated expressions.
    const mpq_class deviation = relative ? mpq_class(difference / abs(exact)) : difference;
    return {std::move(exact), ShortFloat(exact::RoundToLongDouble(deviation)), relative};
}

}  // namespace

OutputFormat ReadOutputFormat(const std::optional<std::string>& name) {
    if (!name || *name == "text") return OutputFormat::Text;
    if (*name == "csv") return OutputFormat::Csv;
    if (*name == "json") return OutputFormat::Json;
    if (*name == "json-array") return OutputFormat::JsonArray;
    throw UsageError("--format = '" + *name + "' is not one of text, csv, json, json-array");
}

// The quotes are needed because JSON has no hexadecimal number literals.
void AppendHexValue(std::string& out, long double value) {
    char buffer[text::HexTextCapacity];
    out += '"';
    out.append(buffer, text::WriteHexText(value, buffer));
    out += '"';
}

void ResultWriter::Begin(std::string& out) const {
    if (format_ == OutputFormat::JsonArray) out += "[\n";
    if (format_ != OutputFormat::Csv) return;
    // The column order must match what Append writes for CSV.
    out += "m,n,mu,nu,p,value";
    if (exact_) out += ",exact,exact_decimal,deviation";
    out += '\n';
}

void ResultWriter::End(std::string& out) const {
    // Append leaves the last element without a line end, so it is supplied here; an array with no
    // results reads "[", then "]" on the next line.
    if (format_ == OutputFormat::JsonArray) out += appended_ ? "\n]\n" : "]\n";
}

void ResultWriter::Append(const Indices& at, long double value, std::string& out) {
    // Read before the flag is set, otherwise the first array element would get a comma in front.
    const bool first = !appended_;
    appended_ = true;
    std::optional<ExactFigures> exact;
    if (exact_) exact = ExactFiguresOf(at, kind_, value);
    switch (format_) {
        case OutputFormat::Text:
            out += KindName(kind_);
            AppendIndices(out, at, TextIndices, ") = ");
            if (!batch_) {
                out += platform::FormatExponent(value, '.');
                out += "\nextended value:     ";
            }
            AppendShortestValue(out, value);
            if (exact) {
                if (batch_) {
                    out += "  exact " + exact->Fraction() +
                           (exact->relative ? "  relative deviation " : "  deviation ") + exact->deviation;
                } else {
                    out += "\nexact value:        " + exact->Fraction();
                    out += "\nexact decimal:      " + exact->Decimal();
                    if (exact->relative)
                        out += "\nrelative deviation: " + exact->deviation;
                    else
                        out += "\ndeviation:          " + exact->deviation + " (absolute; the exact value is zero)";
                }
            }
            out += '\n';
            return;
        case OutputFormat::Csv:
            AppendIndices(out, at, CsvIndices, ",");
            AppendShortestValue(out, value);
            // A fraction is only digits, a sign and a slash, so it needs no CSV quoting.
            if (exact) out += ',' + exact->Fraction() + ',' + exact->Decimal() + ',' + exact->deviation;
            out += '\n';
            return;
        case OutputFormat::Json:
        case OutputFormat::JsonArray:
            // Array elements one a line, the commas between them.
            if (format_ == OutputFormat::JsonArray && !first) out += ",\n";
            AppendIndices(out, at, JsonIndices, ",\"value\":");
            AppendShortestValue(out, value);
            out += ",\"value_hex\":";
            AppendHexValue(out, value);
            if (exact)
                out += ",\"exact\":\"" + exact->Fraction() + "\",\"exact_decimal\":\"" + exact->Decimal() +
                       "\",\"deviation\":" + exact->deviation;
            // An array element stays unterminated until the next Append adds a comma or End closes
            // the array.
            out += format_ == OutputFormat::Json ? "}\n" : "}";
            return;
    }
}

}  // namespace gaunt::cli
