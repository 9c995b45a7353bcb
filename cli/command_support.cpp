#include "command_support.h"

#include <cstdio>

namespace gaunt_cli {

std::string Escaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (const char c : text) {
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

std::filesystem::path FolderOf(const CommandLine& line) {
    return line.dir ? std::filesystem::path(*line.dir) : std::filesystem::path(".");
}

unsigned ThreadsOf(const CommandLine& line) {
    if (!line.threads) return 0;
    const WholeNumber threads = ReadWholeNumber("--threads", *line.threads);
    if (threads.value < 1 || threads.value > 256)
        throw UsageError(OutOfRange("--threads", threads, "1 <= T <= 256 threads"));
    return static_cast<unsigned>(threads.value);
}

int StopSignalOf(const CommandStreams& io) { return io.stopSignal ? io.stopSignal() : 0; }

}  // namespace gaunt_cli
