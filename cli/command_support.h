#pragma once
// What every command of gaunt-tables shares: its messages, which name the
// command and escape whatever they echo, and the options of the table
// commands.
#include <filesystem>
#include <string>
#include <string_view>

#include "command_line.h"
#include "gaunt_tables_cli.h"
#include "table_set.h"

namespace gaunt_cli {

// Control characters as \n, \t, \r or \xHH, so that an echoed name or value
// can neither break a message's line nor reach the terminal as a command.
std::string Escaped(std::string_view text);

// "gaunt-tables <command>: <message>" on the error stream, escaped, with a
// pointer to the command's help; returns ExitUsage.
int ReportUsage(const CommandStreams& io, const std::string& command, const std::string& message);

// "gaunt-tables <command>: <message>", escaped; returns ExitFailure.
int ReportFailure(const CommandStreams& io, const std::string& command, const std::string& message);

// A deviation or magnitude as the reports give it: three digits, "2.71e-20".
std::string ShortFloat(long double value);

// The folder of --dir, or the working folder.
std::filesystem::path FolderOf(const CommandLine& line);

// Threads of --threads (1 .. 256), or 0 for one per core. Throws UsageError.
unsigned ThreadsOf(const CommandLine& line);

// Asks the streams whether a stop signal arrived.
int StopSignalOf(const CommandStreams& io);

}  // namespace gaunt_cli
