#pragma once
// How the coefficient command writes its results: as text (the window's
// notation and the full value; in a batch one line per coefficient), as CSV
// with a header line, as JSON Lines (one JSON object per line), or as one
// JSON document, an array of the same objects. JSON objects carry the value
// twice: as a number, and as its hexadecimal text (gaunt/text/number_text.h), which
// a JSON reader keeps bit for bit where it reads numbers as doubles. With
// --fraction every result also carries the exact value and the deviation
// from it (a and bhat, the rational coefficients).
#include <optional>
#include <string>

#include "coefficient_values.h"

namespace gaunt::cli {

enum class OutputFormat { Text, Csv, Json, JsonArray };

// `value` with the fewest digits that read back as the same extended value
// (3.3333333333333333334e-01), appended to `out`.
void AppendShortestValue(std::string& out, long double value);

// `value`'s hexadecimal text (gaunt/text/number_text.h) as a JSON string.
void AppendHexValue(std::string& out, long double value);

// Throws UsageError for a name other than text, csv, json and json-array.
OutputFormat ReadOutputFormat(const std::optional<std::string>& name);

class ResultWriter {
public:
    // Text results name the coefficient: "a(0,1,0,1,0) = ...", "bhat(...) = ...".
    ResultWriter(OutputFormat format, bool exact, bool batch, CoefficientKind kind = CoefficientKind::A)
        : format_(format), exact_(exact), batch_(batch), kind_(kind) {}

    // What comes before the first result: the CSV header, the array's "[".
    void Begin(std::string& out) const;
    // One result, appended to `out`.
    void Append(const Indices& at, long double value, std::string& out);
    // What comes after the last result: the array's "]".
    void End(std::string& out) const;

private:
    OutputFormat format_;
    bool exact_;
    bool batch_;
    CoefficientKind kind_;
    bool appended_ = false;
};

}  // namespace gaunt::cli
