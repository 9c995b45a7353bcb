#include "command_support.h"

namespace gaunt_cli {

int ReportUsageError(const CommandStreams& io, const std::string& command, const std::string& message) {
    io.err << "gaunt-tables " << command << ": " << message << "\n"
           << "(see gaunt-tables " << command << " --help)\n";
    return ExitUsage;
}

int ReportRefusal(const CommandStreams& io, const std::string& command, const Refusal& refusal) {
    return ReportUsageError(io, command, refusal.argument + ": " + refusal.message);
}

}  // namespace gaunt_cli
