/*
 * Turns the parsed words of a command line into checked values, and results or errors into the
 * text a command prints. The option readers throw UsageError for a value they refuse, while the
 * report functions write to the error stream and return the exit code. Messages that echo typed
 * text rely on Escaped at the moment of printing, so the exceptions carry the raw text. TableRun
 * joins the thread count, the stop signal and the progress display into the control of a run.
 */
#include "command_support.h"

#include <climits>
#include <cstdio>
#include <limits>

namespace gaunt::cli {

std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
        // Compared as unsigned, bytes from 0x80 up, such as those of UTF-8 names, don't count as
        // control characters and pass unchanged; a signed char would be negative there and fall
        // below 0x20.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            escaped += "\\n";
        } else if (c == '\t') {
            escaped += "\\t";
        } else if (c == '\r') {
            escaped += "\\r";
        } else if (byte < 0x20 || byte == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", byte);
            escaped += hex;
        } else {
            escaped += c;
        }
    }
    return escaped;
}

int ReportUsage(const CommandStreams& io, const std::string& command, const std::string& message) {
    const std::string prefix = command.empty() ? "gaunt-tables" : "gaunt-tables " + command;
    // The line break before the hint stands outside Escaped, so it stays a real one while any
    // break inside the message is spelt out.
    io.err << prefix << ": " << Escaped(message) << "\n(see '" << prefix << " --help')\n";
    return ExitUsage;
}

int ReportFailure(const CommandStreams& io, const std::string& command, const std::string& message) {
    io.err << "gaunt-tables " << command << ": " << Escaped(message) << '\n';
    return ExitFailure;
}

std::string ShortFloat(long double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2Le", value);
    return text;
}

std::string AccuracyLine(const tableset::TableCheck& check) {
    const tableset::AccuracyFigures& a = check.accuracy;
    std::string line =
        Escaped(check.coefficientFile.filename().string()) + ": " + std::to_string(a.coefficients) + " coefficients";
    if (a.nonZero > 0)
        line += "; worst relative deviation " + ShortFloat(a.worstRelative) + " at " +
                tableset::IndicesText(a.worstRelativeAt);
    if (a.exactZero > 0)
        line += "; largest magnitude where exact is zero " + ShortFloat(a.largestZeroMagnitude) + " at " +
                tableset::IndicesText(a.largestZeroAt);
    else
        line += "; no coefficient is exactly zero";
    return line;
}

std::string UlpLine(const tableset::TableCheck& check) {
    const tableset::UlpFigures& u = check.ulps;
    std::string line = Escaped(check.coefficientFile.filename().string()) + ": " + std::to_string(u.coefficients) +
                       " coefficients; worst deviation ";
    // Returns before the count, so no ulp figure is printed for such a record.
    if (u.worstNotFinite)
        return line + "at " + tableset::IndicesText(u.worstAt) + ", a record that is no finite number";
    std::string count;
    // std::to_string has no overload for 128-bit integers, so the digits are taken from the low
    // end and put in front: 120 grows as "0", "20", "120". Testing for an empty count makes the
    // loop run once for zero, which prints "0".
    for (unsigned __int128 rest = u.worstUlps; count.empty() || rest > 0; rest /= 10)
        count.insert(count.begin(), static_cast<char>('0' + static_cast<int>(rest % 10)));
    line += count + (u.worstUlps == 1 ? " ulp" : " ulps");
    if (u.worstUlps > 0) line += " at " + tableset::IndicesText(u.worstAt);
    if (u.worstOppositeSign) line += ", a record of the opposite sign";
    return line;
}

std::filesystem::path FolderOf(const CommandLine& line) {
    return line.dir ? std::filesystem::path(*line.dir) : std::filesystem::path(".");
}

std::string ArithmeticChoice::Spelling(format::Arithmetic other) const {
    return "--arithmetic " + std::string(format::ArithmeticName(other));
}

ArithmeticChoice ArithmeticOf(const CommandLine& line) {
    using format::Arithmetic;
    const bool coefficient = line.commandName == "coefficient";
    // The older spelling this command knows, if given: --exact means the
    // arithmetic on the table commands only (on coefficient, the fraction).
    std::optional<Arithmetic> older;
    const char* olderName = "";
    if (coefficient && line.recursion) {
        older = Arithmetic::Recursion;
        olderName = "--recursion";
    } else if (!coefficient && line.exact) {
        older = Arithmetic::CorrectlyRounded;
        olderName = "--exact";
    }
    ArithmeticChoice choice;
    choice.arithmetic = coefficient ? Arithmetic::CorrectlyRounded : Arithmetic::Recursion;
    if (older) choice.arithmetic = *older;
    // Without --arithmetic the choice ends here with `named` still false, even when an older
    // spelling set the arithmetic.
    if (!line.arithmetic) return choice;

    const std::string& name = *line.arithmetic;
    const std::optional<Arithmetic> named = format::ArithmeticNamed(name);
    if (!named)
        throw UsageError("--arithmetic = '" + name + "' is not one of " + std::string(format::ArithmeticChoices));
    // Repeating the same choice in both spellings is accepted: on a table command, --exact with
    // --arithmetic correctly-rounded passes, and --exact with --arithmetic recursion is refused.
    if (older && *older != *named)
        throw UsageError("--arithmetic = '" + name + "' contradicts " + olderName + ", the older spelling of " +
                         "--arithmetic " + std::string(format::ArithmeticName(*older)) + " (the choices are " +
                         std::string(format::ArithmeticChoices) + ")");
    choice.arithmetic = *named;
    choice.named = true;
    return choice;
}

unsigned ThreadsOf(const CommandLine& line) {
    // Zero stands for an absent option only; a typed 0 is refused by the range check below.
    if (!line.threads) return 0;
    const WholeNumber threads = ReadWholeNumber("--threads", *line.threads);
    // Checked on the 64-bit value before the cast narrows it; a number too long to hold has
    // saturated and fails here too.
    if (threads.value < 1 || threads.value > 256)
        throw UsageError(OutOfRange("--threads", threads.text, "1 <= T <= 256 threads"));
    return static_cast<unsigned>(threads.value);
}

std::optional<tableset::Shard> ShardOf(const CommandLine& line) {
    if (!line.shard) return std::nullopt;
    const std::string& text = *line.shard;
    const std::size_t slash = text.find('/');
    tableset::Shard shard;
    // The missing slash must be tested first, since npos + 1 wraps to 0 and the whole text would
    // be read as the count. "3/8" gives index 3 and count 8; "1/2/3" is refused because "2/3" is
    // no whole number.
    if (slash == std::string::npos || !ParseWholeNumber(std::string_view(text).substr(0, slash), shard.index) ||
        !ParseWholeNumber(std::string_view(text).substr(slash + 1), shard.count))
        throw UsageError("--shard = '" + text + "' is not of the form K/M: shard K of M, two whole numbers with " +
                         "1 <= K <= M");
    try {
        tableset::CheckShard(shard);
    } catch (const tableset::ShardOutOfRange& e) {
        // The library's rule, after the value as it was typed.
        throw UsageError(OutOfRange("--shard", text, e.rule()));
    }
    return shard;
}

std::string ShardText(const std::optional<tableset::Shard>& shard) {
    if (!shard) return {};
    return " shard " + std::to_string(shard->index) + "/" + std::to_string(shard->count);
}

// Streams without a stopSignal function report 0, which TableRun reads as no stop requested.
int StopSignalOf(const CommandStreams& io) { return io.stopSignal ? io.stopSignal() : 0; }

std::int32_t ToOrder(const WholeNumber& number) {
    // Clamps instead of casting, because a cast would wrap 4294967297 to 1 and let it pass as a
    // valid order.
    if (number.value > INT32_MAX) return INT32_MAX;
    if (number.value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(number.value);
}

std::string RangeMessage(const tableset::OrderOutOfRange& e, const WholeNumber& typed, const ArithmeticChoice& choice,
                         const std::string& exactDoes) {
    // The library names the number it was handed, which for one beyond 32
    // bits is not the one typed: the message names the typed one with the
    // library's rule.
    std::string message = OutOfRange(e.name(), typed.text, e.rule());
    // The hint appears only where switching arithmetic would help: N is the order at fault and
    // lies above the recursion's limit but within the table limit. Beyond both limits the plain
    // refusal stands.
    if (e.order() == tableset::OrderOutOfRange::Order::N && choice.arithmetic == format::Arithmetic::Recursion &&
        typed.value > tableset::MaxRecursionN && typed.value <= tableset::MaxTableN)
        message += "; " + choice.Spelling(format::Arithmetic::CorrectlyRounded) + " " + exactDoes +
                   " up to N = " + std::to_string(tableset::MaxTableN);
    return message;
}

TableRun::TableRun(const CommandStreams& io, unsigned threads, std::string what, const std::string& command, bool quiet)
    : progress_(io.err, ProgressStyleOf(io.errIsTerminal, quiet), std::move(what), "gaunt-tables " + command) {
    control_.threads = threads;
    // Both callbacks hold references, this one to `io` and the next to this object. The streams
    // must outlive the run, and copying is deleted because a copy's progress callback would still
    // point at the original.
    control_.stopRequested = [&io] { return StopSignalOf(io) != 0; };
    control_.progress = [this](const tableset::Progress& p) { progress_.Show(p); };
}

std::string SummaryLine(const std::string& speaker, std::size_t files, const std::string& done, std::uintmax_t bytes,
                        double seconds, format::Arithmetic arithmetic, const std::string& more) {
    // "21,036,720": the exact count, grouped for the eye.
    const std::string digits = std::to_string(bytes);
    std::string grouped;
    for (std::size_t at = 0; at < digits.size(); ++at) {
        // A comma goes in wherever the digits left are a multiple of three, except at the start:
        // 21036720 has eight digits, so commas fall before positions 2 and 5, giving 21,036,720.
        if (at > 0 && (digits.size() - at) % 3 == 0) grouped.push_back(',');
        grouped.push_back(digits[at]);
    }
    char size[32];
    const double b = static_cast<double>(bytes);
    // Units are decimal, and %.3g drops trailing zeros, so 21036720 bytes read "21 MB". The exact
    // count follows in brackets.
    if (b >= 1e9)
        std::snprintf(size, sizeof size, "%.3g GB", b / 1e9);
    else if (b >= 1e6)
        std::snprintf(size, sizeof size, "%.3g MB", b / 1e6);
    else
        std::snprintf(size, sizeof size, "%.3g kB", b / 1e3);
    char time[32];
    std::snprintf(time, sizeof time, seconds < 10 ? "%.2f s" : "%.1f s", seconds);
    return speaker + ": " + std::to_string(files) + (files == 1 ? " file " : " files ") + done + more + ", " + size +
           " (" + grouped + " bytes) in " + time + ", arithmetic " + std::string(format::ArithmeticName(arithmetic));
}

std::uintmax_t BytesOf(const std::vector<std::filesystem::path>& files) {
    std::uintmax_t total = 0;
    for (const std::filesystem::path& file : files) {
        std::error_code error;
        const std::uintmax_t bytes = std::filesystem::file_size(file, error);
        // On failure file_size returns the largest uintmax_t, which would wrap the total, so the
        // error must be tested before adding. The error_code overload also keeps a missing file
        // from throwing.
        if (!error) total += bytes;
    }
    return total;
}

}  // namespace gaunt::cli
