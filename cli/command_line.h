#pragma once
// Reading the words of one gaunt-tables command: positional numbers and the
// options --dir D, --exact and --help.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gaunt_cli {

// A wrong command line; the message names the offending argument.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct CommandOptions {
    bool allowDir = false;
    bool allowExact = false;
};

struct ParsedCommand {
    std::vector<std::string> positionals;
    std::filesystem::path dir = ".";
    bool exact = false;
    bool help = false;
};

// Splits the arguments after the command name. Words starting with "--" are
// options (also "--dir=D"), "-h" asks for help, everything else (negative
// numbers included) is positional. Throws UsageError for an unknown option or
// a --dir without its folder.
ParsedCommand ParseCommand(const std::vector<std::string>& args, const CommandOptions& options);

// Checks the count of positionals against their names; throws UsageError
// naming the first missing or the first surplus argument.
void RequirePositionals(const ParsedCommand& command, const std::vector<std::string>& names);

// One integer argument, read like the windows read their fields (leading
// blanks, a sign, $ or 0x hexadecimal); throws UsageError naming it.
std::int32_t IntegerArgument(const std::string& name, const std::string& text);

// Throws UsageError when the folder given with --dir is not a folder.
void RequireDirectory(const std::filesystem::path& dir);

}  // namespace gaunt_cli
