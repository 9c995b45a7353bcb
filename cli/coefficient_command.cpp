// gaunt-tables coefficient m n mu nu p [--kind a|b|b-hat], and its batch
// form reading index sets from standard input.
#include <array>
#include <climits>
#include <csignal>
#include <optional>
#include <string_view>

#include "coefficient_output.h"
#include "coefficient_values.h"
#include "command_support.h"
#include "commands.h"
#include "stop_signals.h"

namespace gaunt::cli {

namespace {

constexpr std::array<const char*, 5> IndexNames{"m", "n", "mu", "nu", "p"};

// What the requested value accepts for n and nu.
struct DegreeLimit {
    std::int64_t highest;
    std::string rule;  // completes "n = 1200 is out of range: ..."
};

// How the command line asks for a coefficient: its arithmetic, and whether
// the exact fraction is printed too, with the option that asked for it
// ("--fraction", or "--exact", its older spelling) for messages.
struct Request {
    ArithmeticChoice arithmetic;
    bool fraction = false;
    const char* fractionOption = "--fraction";

    bool Recursion() const { return arithmetic.arithmetic == format::Arithmetic::Recursion; }
    std::string RecursionOption() const { return arithmetic.Spelling(format::Arithmetic::Recursion); }
};

Request RequestOf(const CommandLine& line) {
    Request request;
    request.arithmetic = ArithmeticOf(line);
    request.fraction = line.fraction || line.exact;
    if (!line.fraction && line.exact) request.fractionOption = "--exact";
    return request;
}

DegreeLimit DegreeLimitOf(const Request& request) {
    if (request.fraction)
        return {MaxExactDegree(), std::string(request.fractionOption) +
                                      " needs 0 <= n, nu <= " + std::to_string(MaxExactDegree()) +
                                      " (the largest degree of the exact reference)"};
    if (request.Recursion()) return {INT32_MAX, "the recursion takes 0 <= n, nu <= " + std::to_string(INT32_MAX)};
    return {MaxCorrectlyRoundedDegree(),
            "correctly rounded coefficients need 0 <= n, nu <= " + std::to_string(MaxCorrectlyRoundedDegree())};
}

std::string Refuse(int index, std::string_view text, const std::string& rule) {
    return OutOfRange(IndexNames[static_cast<std::size_t>(index)], text, rule);
}

// The refusal of an index set, or nothing: the indices must name two
// Legendre functions and a degree of their product's expansion.
std::optional<std::string> IndexRefusal(const std::array<std::int64_t, 5>& v,
                                        const std::array<std::string_view, 5>& text, const DegreeLimit& limit,
                                        CoefficientKind kind, Indices& at) {
    const std::int64_t m = v[0], n = v[1], mu = v[2], nu = v[3], p = v[4];
    const std::string name = std::string(KindName(kind)) + "(m,n,mu,nu,p)";
    for (const int degree : {1, 3}) {
        if (v[static_cast<std::size_t>(degree)] < 0)
            return Refuse(degree, text[static_cast<std::size_t>(degree)], name + " needs n >= 0 and nu >= 0");
        if (v[static_cast<std::size_t>(degree)] > limit.highest)
            return Refuse(degree, text[static_cast<std::size_t>(degree)], limit.rule);
    }
    if (m < -n || m > n)
        return Refuse(0, text[0],
                      name + " needs -n <= m <= n, here " + std::to_string(-n) + " <= m <= " + std::to_string(n));
    if (mu < -nu || mu > nu)
        return Refuse(2, text[2],
                      name + " needs -nu <= mu <= nu, here " + std::to_string(-nu) + " <= mu <= " + std::to_string(nu));
    if (p < 0 || p > n + nu) return Refuse(4, text[4], name + " needs 0 <= p <= n+nu = " + std::to_string(n + nu));
    // Degrees pass to the arithmetic as 32-bit integers.
    if (p > INT32_MAX) return Refuse(4, text[4], "the recursion takes p <= " + std::to_string(INT32_MAX));
    at = {static_cast<std::int32_t>(m), static_cast<std::int32_t>(n), static_cast<std::int32_t>(mu),
          static_cast<std::int32_t>(nu), static_cast<std::int32_t>(p)};
    return std::nullopt;
}

// The value the command line asked for; failures of the arithmetic are
// thrown with their message.
long double ValueOf(const Request& request, CoefficientKind kind, const Indices& at) {
    return request.Recursion() ? RecursionValue(at) : CorrectlyRoundedValue(at, kind);
}

// The window's recursion knows a alone; an exact fraction exists for the
// rational coefficients a and bhat, not for b.
void RequireKindApplies(const CommandLine& line, const Request& request, CoefficientKind kind) {
    if (request.Recursion() && kind != CoefficientKind::A) {
        const std::string option = request.RecursionOption();
        throw UsageError(option + " gives the calculator window's value of a(m,n,mu,nu,p) and has none for --kind " +
                         *line.kind + "; without " + option + " the value is correctly rounded");
    }
    if (request.fraction && kind == CoefficientKind::B)
        throw UsageError(std::string(request.fractionOption) +
                         " prints an exact fraction, and b(m,n,mu,nu,p) is in general irrational; "
                         "--kind b-hat has one (bhat is rational)");
}

std::string ComputeFailure(const Request& request, CoefficientKind kind, const Indices& at, const std::exception& e) {
    // The table reports' spelling "a(...)", with the coefficient's own name.
    return KindName(kind) + tableset::IndicesText(at).substr(1) + " cannot be computed" +
           (request.Recursion() ? " by the recursion: " : ": ") + e.what();
}

// One line of a batch: five whole numbers between blanks or tabs (a
// carriage return at the end is allowed). Numbers beyond 15 digits
// saturate, which the range checks refuse.
bool ReadIndexLine(std::string_view line, std::array<std::int64_t, 5>& values, std::array<std::string_view, 5>& texts) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    std::size_t i = 0;
    for (std::size_t field = 0; field < 5; ++field) {
        while (i < line.size() && blank(line[i])) ++i;
        const std::size_t start = i;
        while (i < line.size() && !blank(line[i])) ++i;
        texts[field] = line.substr(start, i - start);
        if (!ParseWholeNumber(texts[field], values[field])) return false;
    }
    while (i < line.size() && blank(line[i])) ++i;
    return i == line.size();
}

bool SkippedLine(std::string_view line) {
    for (const char c : line) {
        if (c == '#') return true;
        if (c != ' ' && c != '\t' && c != '\r') return false;
    }
    return true;
}

// A bad line's text in a message: escaped and cut to a readable length.
std::string QuotedLine(std::string_view line) {
    const std::size_t shown = 60;
    return "'" + Escaped(line.substr(0, shown)).append(line.size() > shown ? "...'" : "'");
}

int Batch(const CommandLine& line, const Request& request, CoefficientKind kind, const CommandStreams& io,
          ResultWriter& writer, const DegreeLimit& limit) {
    const std::string& command = line.commandName;
    std::string results;
    results.reserve(1 << 17);
    writer.Begin(results);
    std::int64_t lineNumber = 0, badLines = 0;

    const auto handle = [&](std::string_view text) {
        ++lineNumber;
        if (SkippedLine(text)) return;
        std::array<std::int64_t, 5> values{};
        std::array<std::string_view, 5> texts{};
        Indices at;
        std::optional<std::string> refusal;
        if (!ReadIndexLine(text, values, texts))
            refusal = "expected five whole numbers m n mu nu p, got " + QuotedLine(text);
        else
            refusal = IndexRefusal(values, texts, limit, kind, at);
        if (!refusal) {
            try {
                writer.Append(at, ValueOf(request, kind, at), results);
                return;
            } catch (const std::exception& e) { refusal = ComputeFailure(request, kind, at, e); }
        }
        ++badLines;
        io.err << "gaunt-tables " << command << ": line " << lineNumber << ": " << Escaped(*refusal) << '\n';
    };
    const auto deliver = [&] {
        io.out.write(results.data(), static_cast<std::streamsize>(results.size()));
        results.clear();
        return static_cast<bool>(io.out.flush());
    };

    std::streambuf* input = io.in.rdbuf();
    std::string partial;
    std::vector<char> chunk(1 << 16);
    bool delivered = true;
    for (;;) {
        // Before waiting for more input, hand out what is ready: a terminal
        // user sees each answer at once, a pipe gets large blocks.
        if (!(delivered = deliver()) || StopSignalOf(io) != 0) break;
        if (input == nullptr || input->sgetc() == std::char_traits<char>::eof()) break;
        const std::streamsize available =
            std::min<std::streamsize>(input->in_avail(), static_cast<std::streamsize>(chunk.size()));
        const std::streamsize got = input->sgetn(chunk.data(), std::max<std::streamsize>(available, 1));
        std::string_view block(chunk.data(), static_cast<std::size_t>(got));
        while (!block.empty()) {
            const std::size_t end = block.find('\n');
            if (end == std::string_view::npos) {
                partial.append(block);
                break;
            }
            if (partial.empty()) {
                handle(block.substr(0, end));
            } else {
                partial.append(block.substr(0, end));
                handle(partial);
                partial.clear();
            }
            block.remove_prefix(end + 1);
        }
    }
    // Standard output that failed ends the batch: the line cut at the end
    // of the last block read is neither judged nor answered, and the
    // failure is the one thing reported (by the caller, which names it).
    if (delivered && !partial.empty() && StopSignalOf(io) == 0) handle(partial);
    // A batch stopped by a signal ends where it was stopped.
    if (StopSignalOf(io) == 0) writer.End(results);
    if (delivered) delivered = deliver();

    if (const int signal = StopSignalOf(io)) {
        if (signal != SIGPIPE)
            io.err << "gaunt-tables " << command << ": stopped by " << SignalName(signal) << " after line "
                   << lineNumber << '\n';
        return ExitSignalBase + signal;
    }
    if (!delivered) return ExitFailure;
    if (badLines > 0) {
        io.err << "gaunt-tables " << command << ": " << badLines << (badLines == 1 ? " line" : " lines") << " of "
               << lineNumber << " refused\n";
        return ExitFailure;
    }
    return ExitOk;
}

}  // namespace

int CoefficientCommand(const CommandLine& line, const CommandStreams& io) {
    const std::string& command = line.commandName;
    Request request;
    OutputFormat format;
    CoefficientKind kind;
    std::array<std::int64_t, 5> values{};
    std::array<std::string_view, 5> texts{};
    try {
        format = ReadOutputFormat(line.format);
        kind = ReadCoefficientKind(line.kind);
        request = RequestOf(line);
        RequireKindApplies(line, request, kind);
        if (line.batch) {
            if (!line.arguments.empty())
                throw UsageError("--batch reads the index sets from standard input; '" + line.arguments[0] +
                                 "' has no place on the command line");
        } else {
            if (line.arguments.size() != 5)
                throw UsageError("coefficient needs the five indices m n mu nu p, got " +
                                 std::to_string(line.arguments.size()));
            for (std::size_t i = 0; i < 5; ++i) {
                values[i] = ReadWholeNumber(IndexNames[i], line.arguments[i]).value;
                texts[i] = line.arguments[i];
            }
        }
    } catch (const UsageError& e) { return ReportUsage(io, command, e.what()); }
    const DegreeLimit limit = DegreeLimitOf(request);
    ResultWriter writer(format, request.fraction, line.batch, kind);
    if (line.batch) return Batch(line, request, kind, io, writer, limit);

    Indices at;
    if (const std::optional<std::string> refusal = IndexRefusal(values, texts, limit, kind, at))
        return ReportUsage(io, command, *refusal);
    long double value;
    try {
        value = ValueOf(request, kind, at);
    } catch (const std::exception& e) { return ReportFailure(io, command, ComputeFailure(request, kind, at, e)); }
    std::string result;
    writer.Begin(result);
    writer.Append(at, value, result);
    writer.End(result);
    io.out << result;
    return ExitOk;
}

}  // namespace gaunt::cli
