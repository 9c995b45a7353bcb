// gaunt-tables coefficients N n | positions N | all N   [--dir D]
#include <filesystem>

#include "command_line.h"
#include "command_support.h"
#include "interrupt.h"
#include "position_file.h"
#include "position_layout.h"
#include "progress.h"
#include "coefficient_file_name.h"
#include "table_request.h"
#include "table_writing.h"

namespace gaunt_cli {
namespace {

namespace fs = std::filesystem;

struct TableArguments {
    std::int32_t N = 0;
    std::int32_t n = 0;
    fs::path dir;
};

// Parses "<N> [n] [--dir D]"; on a usage error prints it and returns the
// exit status in `status`.
std::optional<TableArguments> ParseTableArguments(const std::vector<std::string>& args, const CommandStreams& io,
                                                  const std::string& command, const char* help, bool withSplit,
                                                  int& status) {
    try {
        const ParsedCommand parsed = ParseCommand(args, {.allowDir = true, .allowExact = false});
        if (parsed.help) {
            io.out << help;
            status = ExitOk;
            return std::nullopt;
        }
        RequirePositionals(parsed, withSplit ? std::vector<std::string>{"N", "n"} : std::vector<std::string>{"N"});
        TableArguments table;
        table.N = IntegerArgument("N", parsed.positionals[0]);
        table.n = withSplit ? IntegerArgument("n", parsed.positionals[1]) : 1;
        const std::optional<Refusal> refusal =
            withSplit ? TableRequestRefusal(table.N, table.n) : WiscombeNumberRefusal(table.N);
        if (refusal) {
            status = ReportRefusal(io, command, *refusal);
            return std::nullopt;
        }
        RequireDirectory(parsed.dir);
        table.dir = parsed.dir;
        return table;
    } catch (const UsageError& e) {
        status = ReportUsageError(io, command, e.what());
        return std::nullopt;
    }
}

void ReportMessages(const CommandStreams& io, const std::string& command, const fs::path& file,
                    const CoefficientRunResult& result) {
    for (const std::string& message : result.messages)
        io.err << "gaunt-tables " << command << ": " << file.string() << ": " << message << '\n';
    if (result.messages.empty() && !result.complete)
        io.err << "gaunt-tables " << command << ": " << file.string()
               << ": stopped by an interrupt; the partial file was removed\n";
}

}  // namespace

int CoefficientsCommand(const std::vector<std::string>& args, const CommandStreams& io) {
    const std::string command = "coefficients";
    int status = ExitOk;
    const std::optional<TableArguments> table =
        ParseTableArguments(args, io, command, CoefficientsHelp, true, status);
    if (!table) return status;
    const fs::path file = table->dir / CoefficientFileName(table->N, table->n);
    ProgressLine progress(io.err, io.terminal.errIsTerminal, GroupCount(table->N, table->n));
    progress.Begin(file.filename().string());
    const CoefficientRunResult result =
        WriteCoefficientTable(table->N, table->n, file, [&] { progress.Advance(); });
    progress.Finish();
    ReportMessages(io, command, file, result);
    return result.complete ? ExitOk : ExitFailure;
}

int PositionsCommand(const std::vector<std::string>& args, const CommandStreams& io) {
    const std::string command = "positions";
    int status = ExitOk;
    const std::optional<TableArguments> table = ParseTableArguments(args, io, command, PositionsHelp, false, status);
    if (!table) return status;
    // Tessaly's own run: the existence test before each file, files of
    // smaller n stay when it stops.
    positions::WritePositionFiles(table->N, table->dir);
    return ExitOk;
}

int AllCommand(const std::vector<std::string>& args, const CommandStreams& io) {
    const std::string command = "all";
    int status = ExitOk;
    const std::optional<TableArguments> table = ParseTableArguments(args, io, command, AllHelp, false, status);
    if (!table) return status;
    const std::int32_t N = table->N;

    // Refuse before writing anything, so that a run never leaves a mixed set
    // of old and new files behind.
    bool anyExists = false;
    for (std::int32_t n = 1; n <= N; ++n) {
        for (const std::string& name : {CoefficientFileName(N, n), positions::PositionFileName(N, n)}) {
            std::error_code ec;
            const fs::path file = table->dir / name;
            if (fs::exists(fs::symlink_status(file, ec))) {
                io.err << "gaunt-tables " << command << ": " << file.string() << ": file already exists\n";
                anyExists = true;
            }
        }
    }
    if (anyExists) {
        io.err << "gaunt-tables " << command << ": nothing was written\n";
        return ExitFailure;
    }

    std::int64_t totalGroups = 0;
    for (std::int32_t n = 1; n <= N; ++n) totalGroups += GroupCount(N, n);
    ProgressLine progress(io.err, io.terminal.errIsTerminal, totalGroups);
    for (std::int32_t n = 1; n <= N; ++n) {
        const fs::path coefficients = table->dir / CoefficientFileName(N, n);
        progress.Begin(coefficients.filename().string());
        const CoefficientRunResult result = WriteCoefficientTable(N, n, coefficients, [&] { progress.Advance(); });
        if (!result.complete) {
            progress.Finish();
            ReportMessages(io, command, coefficients, result);
            return ExitFailure;
        }
        const fs::path positionFile = table->dir / positions::PositionFileName(N, n);
        progress.Begin(positionFile.filename().string());
        try {
            positions::WritePositionFile(N, n, positionFile);
        } catch (...) {
            progress.Finish();
            throw;
        }
        if (InterruptRequested() && n < N) {
            progress.Finish();
            io.err << "gaunt-tables " << command << ": stopped by an interrupt after the files for n = " << n
                   << "; they are complete\n";
            return ExitFailure;
        }
    }
    progress.Finish();
    return ExitOk;
}

}  // namespace gaunt_cli
