/*
 * Reads the words into a CommandLine and answers in a fixed order: the version, help, the command,
 * and last a complaint that no command was given. Run yields the status; RunGauntTables then
 * flushes, because buffered output may fail only at that point, and such a failure can replace the
 * status.
 */
#include "gaunt_tables_cli.h"

#include <csignal>

#include "command_support.h"
#include "command_registry.h"
#include "gaunt_tables_version.h"
#include "help_texts.h"

namespace gaunt::cli {

namespace {

int Run(const std::vector<std::string>& args, const CommandStreams& io) {
    CommandLine line;
    try {
        line = ReadCommandLine(args, GauntTablesCommands());
    } catch (const UsageError& e) { return ReportUsage(io, e.command(), e.what()); }
    if (line.version) {
        io.out << "gaunt-tables " << GAUNT_TABLES_VERSION << '\n';
        if (*GAUNT_TABLES_COMMIT != '\0') io.out << "Built from commit " << GAUNT_TABLES_COMMIT << ".\n";
        return ExitOk;
    }
    if (line.help) {
        io.out << (line.command != nullptr ? line.command->help : ProgramHelp);
        return ExitOk;
    }
    if (line.command != nullptr) return line.command->run(line, io);
    std::string names;
    const auto commands = GauntTablesCommands();
    // Three names a, b and c become "a, b or c": nothing before the first, " or " before the last.
    for (std::size_t i = 0; i < commands.size(); ++i)
        names += (i == 0 ? "" : i + 1 == commands.size() ? " or " : ", ") + std::string(commands[i].name);
    return ReportUsage(io, "", "a command is needed: " + names);
}

}  // namespace

int RunGauntTables(const std::vector<std::string>& args, const CommandStreams& io) {
    int status = Run(args, io);
    if (!io.out.flush()) {
        // A reader that went away (SIGPIPE) has been told enough; any other
        // failure is named, whatever the command achieved before it.
        if (StopSignalOf(io) == SIGPIPE) return ExitSignalBase + SIGPIPE;
        const std::string reason = io.outputFailure ? io.outputFailure() : std::string();
        io.err << "gaunt-tables: standard output could not be written"
               << (reason.empty() ? std::string() : ": " + reason) << '\n';
        // A status of 128 or more already names the signal that stopped the run and is kept; 0, 1
        // and 2 all become 1.
        if (status < ExitSignalBase) status = ExitFailure;
    }
    return status;
}

}  // namespace gaunt::cli
