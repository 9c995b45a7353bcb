#include "gaunt_tables_cli.h"

#include <csignal>

#include "command_support.h"
#include "commands.h"
#include "gaunt_tables_version.h"
#include "help_texts.h"

namespace gaunt::cli {

namespace {

const char* HelpOf(Command command) {
    switch (command) {
        case Command::Coefficient: return CoefficientHelp;
        case Command::Coefficients: return CoefficientsHelp;
        case Command::Positions: return PositionsHelp;
        case Command::All: return AllHelp;
        case Command::Verify: return VerifyHelp;
        case Command::Translation: return TranslationHelp;
        case Command::TranslationMatrix: return TranslationMatrixHelp;
        case Command::None: break;
    }
    return ProgramHelp;
}

int Run(const std::vector<std::string>& args, const CommandStreams& io) {
    CommandLine line;
    try {
        line = ReadCommandLine(args);
    } catch (const UsageError& e) { return ReportUsage(io, e.command(), e.what()); }
    if (line.version) {
        io.out << "gaunt-tables " << GAUNT_TABLES_VERSION << '\n';
        if (*GAUNT_TABLES_COMMIT != '\0') io.out << "Built from commit " << GAUNT_TABLES_COMMIT << ".\n";
        return ExitOk;
    }
    if (line.help) {
        io.out << HelpOf(line.command);
        return ExitOk;
    }
    switch (line.command) {
        case Command::Coefficient: return CoefficientCommand(line, io);
        case Command::Coefficients:
        case Command::Positions:
        case Command::All: return WriteCommand(line, io);
        case Command::Verify: return VerifyCommand(line, io);
        case Command::Translation: return TranslationCommand(line, io);
        case Command::TranslationMatrix: return TranslationMatrixCommand(line, io);
        case Command::None: break;
    }
    return ReportUsage(io, "",
                       "a command is needed: coefficient, coefficients, positions, all, verify, translation or "
                       "translation-matrix");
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
        if (status < ExitSignalBase) status = ExitFailure;
    }
    return status;
}

}  // namespace gaunt::cli
