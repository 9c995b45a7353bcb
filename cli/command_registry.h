#pragma once
// The commands of gaunt-tables, one entry each: its name, the options it
// takes, the function that runs it and its help. A new command is one entry
// here and the file of its function.
#include <span>

#include "command_line.h"

namespace gaunt::cli {

// Every command of gaunt-tables, in the order the program's messages list them.
std::span<const CommandEntry> GauntTablesCommands();

}  // namespace gaunt::cli
