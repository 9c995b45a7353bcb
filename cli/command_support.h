#pragma once
// Pieces every command shares: reporting usage errors and refusals.
#include <string>

#include "commands.h"
#include "request_checks.h"

namespace gaunt_cli {

// Prints "gaunt-tables <command>: <message>" and a pointer to the help;
// returns ExitUsage.
int ReportUsageError(const CommandStreams& io, const std::string& command, const std::string& message);

// Prints a refusal naming its argument; returns ExitUsage.
int ReportRefusal(const CommandStreams& io, const std::string& command, const Refusal& refusal);

}  // namespace gaunt_cli
