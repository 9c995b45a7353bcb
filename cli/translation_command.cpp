// gaunt-tables translation m n mu nu kd theta phi: one pair of vector
// translation coefficients A_mn^{mu nu}, B_mn^{mu nu}, each part printed
// with the fewest digits that read back as the same extended value.
#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>

#include <gaunt/translation/translation.h>

#include "coefficient_output.h"
#include "command_support.h"
#include "commands.h"

namespace gaunt::cli {

namespace {

namespace tr = gaunt::translation;

// Both name lists follow the order of the positional arguments. IndexNames[i] also names
// r.index[i], so reordering either one would attach the wrong name to a value in the usage
// messages.
constexpr std::array<const char*, 4> IndexNames{"m", "n", "mu", "nu"};
constexpr std::array<const char*, 3> DisplacementNames{"kd", "theta", "phi"};

// Without the option the wave is Outgoing. An unknown name throws UsageError, so ReadWave must be
// called inside the first try block of TranslationCommand, which turns it into a usage report.
tr::Wave ReadWave(const std::optional<std::string>& name) {
    if (!name) return tr::Wave::Outgoing;
    if (const auto w = format::WaveNamed(*name)) return *w;
    throw UsageError("--wave = '" + ShortenedForMessage(*name) + "' is not one of " + std::string(format::WaveChoices));
}

// Plain when the option is absent; an unknown name throws as in ReadWave.
tr::Normalization ReadNormalization(const std::optional<std::string>& name) {
    if (!name) return tr::Normalization::Plain;
    if (const auto z = format::NormalizationNamed(*name)) return *z;
    throw UsageError("--normalization = '" + ShortenedForMessage(*name) + "' is not one of " +
                     std::string(format::NormalizationChoices));
}

// The library refuses what lies beyond its orders; a number beyond 32 bits
// reaches it as the nearest 32-bit one, which it refuses just the same.
struct Request {
    std::array<int, 4> index;  // m, n, mu, nu
    tr::Displacement d;
    tr::Wave wave;
    tr::Normalization normalization;
    OutputFormat format;
    bool check;
};

// An ulp distance for reading ("+0.031", "-0.5"); null where it is no number
// (a value beside an exact zero), so that JSON stays JSON.
std::string UlpText(long double ulps) {
    if (!std::isfinite(ulps)) return "null";
    // Three significant digits with a sign and an exponent, such as "+1.23e-4951", take 11
    // characters, so 32 leave ample room.
    char text[32];
    std::snprintf(text, sizeof text, "%+.3Lg", ulps);
    return text;
}

// The returned fragment is shaped for the place where ResultText appends it: a full line for text,
// trailing columns without a newline for CSV, and a member with a leading comma for JSON, which
// has to go in before the closing brace.
std::string CheckText(const Request& r, const tr::PairAudit& audit) {
    // Real before imaginary and A before B, the order of the ulps columns in the CSV header of
    // ResultText.
    const std::array<long double, 4> u{audit.aReal, audit.aImag, audit.bReal, audit.bImag};
    const std::string bits = std::to_string(audit.precisionBits);
    switch (r.format) {
        case OutputFormat::Text:
            return "check: distance from the exact value at " + bits + " bits, in ulps: A " + UlpText(u[0]) + ", " +
                   UlpText(u[1]) + " i; B " + UlpText(u[2]) + ", " + UlpText(u[3]) + " i\n";
        case OutputFormat::Csv: {
            std::string csv;
            // Each distance brings its own leading comma, so the fragment extends a row that has
            // already begun: distances 0.5, -0.25, 0 and 1 at 256 bits give
            // ",+0.5,-0.25,+0,+1,256".
            for (const long double distance : u) csv.append(",").append(UlpText(distance));
            return csv.append(",").append(bits);
        }
        case OutputFormat::Json:
        case OutputFormat::JsonArray:
            return ",\"check\":{\"A_ulps\":[" + UlpText(u[0]) + "," + UlpText(u[1]) + "],\"B_ulps\":[" + UlpText(u[2]) +
                   "," + UlpText(u[3]) + "],\"bits\":" + bits + "}";
    }
    return "";
}

// "re + im i", "re - |im| i": both parts read back exactly.
void AppendComplexText(std::string& out, const tr::Complex& z) {
    AppendShortestValue(out, z.real());
    // The sign is taken from the sign bit, not from a comparison with zero, so a negative zero
    // keeps its minus. The magnitude is then printed without a sign: an imaginary part of -0.25
    // gives " - " followed by 0.25, never two signs.
    out += std::signbit(z.imag()) ? " - " : " + ";
    AppendShortestValue(out, std::fabs(z.imag()));
    out += " i";
}

// Joins the indices without spaces, {1,2,0,3} as "1,2,0,3", so that the same text serves inside
// "A(...)" and as the first four CSV columns.
void AppendIndexTuple(std::string& out, const Request& r) {
    for (std::size_t i = 0; i < r.index.size(); ++i) {
        if (i > 0) out += ',';
        out += std::to_string(r.index[i]);
    }
}

// Builds the complete output as one string. The audit is empty unless a check was asked for, and
// each format then leaves out its check part entirely.
std::string ResultText(const Request& r, const tr::Pair& pair, const std::optional<tr::PairAudit>& audit) {
    const std::string wave(format::WaveName(r.wave)), normalization(format::NormalizationName(r.normalization));
    std::string out;
    switch (r.format) {
        case OutputFormat::Text:
            for (const auto& [name, value] : {std::pair{"A(", pair.A}, std::pair{"B(", pair.B}}) {
                out += name;
                AppendIndexTuple(out, r);
                out += ") = ";
                AppendComplexText(out, value);
                out += '\n';
            }
            if (audit) out += CheckText(r, *audit);
            return out;
        case OutputFormat::Csv:
            // The header and the row below are written separately and must agree column by column:
            // 13 columns, or 18 with a check, whose five extra names match what CheckText appends.
            out += "m,n,mu,nu,kd,theta,phi,wave,normalization,A_real,A_imag,B_real,B_imag";
            out += audit ? ",A_real_ulps,A_imag_ulps,B_real_ulps,B_imag_ulps,check_bits\n" : "\n";
            AppendIndexTuple(out, r);
            for (const long double v : {r.d.kd, r.d.theta, r.d.phi}) {
                out += ',';
                AppendShortestValue(out, v);
            }
            out += std::string(",") + wave + "," + normalization;
            for (const long double v : {pair.A.real(), pair.A.imag(), pair.B.real(), pair.B.imag()}) {
                out += ',';
                AppendShortestValue(out, v);
            }
            if (audit) out += CheckText(r, *audit);
            // The newline comes after the check columns, because CheckText continues the same row.
            out += '\n';
            return out;
        case OutputFormat::Json:
        case OutputFormat::JsonArray: {
            // JsonArray wraps the one object in an array; the matching bracket is added with the
            // closing brace below.
            if (r.format == OutputFormat::JsonArray) out += "[\n";
            // The keys carry their own punctuation: the first opens the object and the others
            // start with a comma, so the loop needs no separator logic. Their order has to be that
            // of r.index.
            const std::array<const char*, 4> keys{"{\"m\":", ",\"n\":", ",\"mu\":", ",\"nu\":"};
            for (std::size_t i = 0; i < keys.size(); ++i) out += keys[i] + std::to_string(r.index[i]);
            const std::array<const char*, 3> places{",\"kd\":", ",\"theta\":", ",\"phi\":"};
            const std::array<long double, 3> d{r.d.kd, r.d.theta, r.d.phi};
            for (std::size_t i = 0; i < places.size(); ++i) {
                out += places[i];
                AppendShortestValue(out, d[i]);
            }
            out += std::string(",\"wave\":\"") + wave + "\",\"normalization\":\"" + normalization + "\"";
            for (const auto& [key, value] : {std::pair{",\"A\":[", pair.A}, std::pair{",\"B\":[", pair.B}}) {
                out += key;
                AppendShortestValue(out, value.real());
                out += ',';
                AppendShortestValue(out, value.imag());
                out += ']';
            }
            // The same four parts once more, in hexadecimal. No quotes are added here, so
            // AppendHexValue has to deliver text that is a JSON value by itself.
            for (const auto& [key, value] : {std::pair{",\"A_hex\":[", pair.A}, std::pair{",\"B_hex\":[", pair.B}}) {
                out += key;
                AppendHexValue(out, value.real());
                out += ',';
                AppendHexValue(out, value.imag());
                out += ']';
            }
            if (audit) out += CheckText(r, *audit);
            out += r.format == OutputFormat::JsonArray ? "}\n]\n" : "}\n";
            return out;
        }
    }
    return out;
}

}  // namespace

int TranslationCommand(const CommandLine& line, const CommandStreams& io) {
    const std::string& command = line.commandName;
    Request r{};
    try {
        r.format = ReadOutputFormat(line.format);
        r.wave = ReadWave(line.wave);
        r.normalization = ReadNormalization(line.normalization);
        r.check = line.check;
        // Checked before any argument is indexed: positions 0 to 3 are the indices and 4 to 6 the
        // displacement.
        if (line.arguments.size() != 7)
            throw UsageError("translation needs m n mu nu kd theta phi, got " + std::to_string(line.arguments.size()) +
                             " arguments");
        for (std::size_t i = 0; i < IndexNames.size(); ++i) {
            const WholeNumber index = ReadWholeNumber(IndexNames[i], line.arguments[i]);
            // Beyond an int the library could only be shown a clamped value:
            // name the one typed.
            if (index.value < INT32_MIN || index.value > INT32_MAX)
                throw UsageError(std::string(IndexNames[i]) + " = " + ShortenedForMessage(index.text) +
                                 " lies far outside the indices of a translation coefficient (1 <= n, nu <= " +
                                 std::to_string(tr::MaxOrder) + ", |m| <= n, |mu| <= nu)");
            // The range check above makes this cast lossless.
            r.index[i] = static_cast<int>(index.value);
        }
        // A braced list is evaluated from left to right, so if several of these values are
        // malformed, the first one is reported.
        r.d = {ReadDecimalReal(DisplacementNames[0], line.arguments[4]),
               ReadDecimalReal(DisplacementNames[1], line.arguments[5]),
               ReadDecimalReal(DisplacementNames[2], line.arguments[6])};
    } catch (const UsageError& e) { return ReportUsage(io, command, e.what()); }
    tr::Pair pair;
    std::optional<tr::PairAudit> audit;
    try {
        const auto [m, n, mu, nu] = r.index;
        pair = tr::Coefficients(m, n, mu, nu, r.d, r.wave, r.normalization);
        // The audit measures the pair just computed, so it has to follow the call that fills it.
        if (r.check) audit = tr::AuditCoefficients(m, n, mu, nu, r.d, r.wave, r.normalization, pair);
    } catch (const tr::IndexOutOfRange& e) {
        return ReportUsage(io, command, e.what());
    } catch (const tr::InvalidDisplacement& e) {
        return ReportUsage(io, command, e.what());
    } catch (const tr::OutsideExtendedRange& e) {
        return ReportUsage(io, command, e.what());
    } catch (const std::exception& e) {
        // Handlers are tried in order, so this general one must stay last. The three above report
        // a request the library refuses as a usage error; whatever else goes wrong is reported as
        // a failure.
        return ReportFailure(io, command, std::string("the coefficients cannot be computed: ") + e.what());
    }
    io.out << ResultText(r, pair, audit);
    return ExitOk;
}

}  // namespace gaunt::cli
