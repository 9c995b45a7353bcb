#include "coefficient_output.h"

#include <charconv>
#include <cstdio>

#include "command_line.h"
#include "exact_gaunt.h"
#include "extended_text.h"
#include "float_format.h"
#include "number_text.h"
#include "rational_rounding.h"

namespace gaunt_cli {

namespace {

// Digits of the exact decimal value: more than any extended value carries.
constexpr int ExactDecimalDigits = 30;

void AppendInt(std::string& out, std::int32_t value) {
    char text[16];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    out.append(text, end);
}

void AppendValue(std::string& out, long double value) {
    char text[tableset::ShortestTextCapacity];
    out.append(text, tableset::WriteShortestText(value, text));
}

void AppendIndices(std::string& out, const Indices& at) {
    out += "a(";
    AppendInt(out, at.m);
    out += ',';
    AppendInt(out, at.n);
    out += ',';
    AppendInt(out, at.mu);
    out += ',';
    AppendInt(out, at.nu);
    out += ',';
    AppendInt(out, at.p);
    out += ')';
}

std::string ShortFloat(long double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2Le", value);
    return text;
}

// The exact value and how far the printed value lies from it: relative, or
// absolute where the exact value is zero. Computed in rationals, so that
// even the deviation of a correctly rounded value (below 2^-64) shows.
struct ExactFigures {
    std::string fraction;
    std::string decimal;
    std::string deviation;
    bool relative;
};

ExactFigures ExactFiguresOf(const Indices& at, long double value) {
    const mpq_class exact = ExactGaunt(at.m, at.n, at.mu, at.nu, at.p);
    const mpq_class difference = abs(ExactRational(value) - exact);
    const bool relative = exact != 0;
    const mpq_class deviation = relative ? mpq_class(difference / abs(exact)) : difference;
    return {exact.get_str(), DecimalText(exact, ExactDecimalDigits), ShortFloat(RoundToLongDouble(deviation)), relative};
}

}  // namespace

OutputFormat ReadOutputFormat(const std::optional<std::string>& name) {
    if (!name || *name == "text") return OutputFormat::Text;
    if (*name == "csv") return OutputFormat::Csv;
    if (*name == "json") return OutputFormat::Json;
    throw UsageError("--format = '" + *name + "' is not one of text, csv, json");
}

std::string IndicesText(const Indices& at) {
    std::string text;
    AppendIndices(text, at);
    return text;
}

void ResultWriter::Begin(std::string& out) const {
    if (format_ != OutputFormat::Csv) return;
    out += "m,n,mu,nu,p,value";
    if (exact_) out += ",exact,exact_decimal,deviation";
    out += '\n';
}

void ResultWriter::Append(const Indices& at, long double value, std::string& out) const {
    switch (format_) {
        case OutputFormat::Text:
            AppendIndices(out, at);
            out += " = ";
            if (!batch_) {
                out += FormatExponent(value, '.');
                out += "\nextended value:     ";
            }
            AppendValue(out, value);
            if (exact_) {
                const ExactFigures exact = ExactFiguresOf(at, value);
                if (batch_) {
                    out += "  exact " + exact.fraction + (exact.relative ? "  relative deviation " : "  deviation ") +
                           exact.deviation;
                } else {
                    out += "\nexact value:        " + exact.fraction;
                    out += "\nexact decimal:      " + exact.decimal;
                    if (exact.relative)
                        out += "\nrelative deviation: " + exact.deviation;
                    else
                        out += "\ndeviation:          " + exact.deviation + " (absolute; the exact value is zero)";
                }
            }
            out += '\n';
            return;
        case OutputFormat::Csv:
            AppendInt(out, at.m);
            out += ',';
            AppendInt(out, at.n);
            out += ',';
            AppendInt(out, at.mu);
            out += ',';
            AppendInt(out, at.nu);
            out += ',';
            AppendInt(out, at.p);
            out += ',';
            AppendValue(out, value);
            if (exact_) {
                const ExactFigures exact = ExactFiguresOf(at, value);
                out += ',' + exact.fraction + ',' + exact.decimal + ',' + exact.deviation;
            }
            out += '\n';
            return;
        case OutputFormat::Json:
            out += "{\"m\":";
            AppendInt(out, at.m);
            out += ",\"n\":";
            AppendInt(out, at.n);
            out += ",\"mu\":";
            AppendInt(out, at.mu);
            out += ",\"nu\":";
            AppendInt(out, at.nu);
            out += ",\"p\":";
            AppendInt(out, at.p);
            out += ",\"value\":";
            AppendValue(out, value);
            if (exact_) {
                const ExactFigures exact = ExactFiguresOf(at, value);
                out += ",\"exact\":\"" + exact.fraction + "\",\"exact_decimal\":\"" + exact.decimal +
                       "\",\"deviation\":" + exact.deviation;
            }
            out += "}\n";
            return;
    }
}

}  // namespace gaunt_cli
