#pragma once
// The words of a gaunt-tables command line: the command, its arguments and
// its options, read by CLI11. Options may stand before or after the
// command; "--" ends the options, so that "coefficient -- -1 2 0 1 1" reads
// -1 as the first index; every option is checked against the command it is
// given to.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace gaunt::cli {

// A wrong command line; the message names the word at fault, and
// command() the command it was given to (empty before any).
class UsageError : public std::runtime_error {
public:
    explicit UsageError(const std::string& message, std::string command = {})
        : std::runtime_error(message), command_(std::move(command)) {}
    const std::string& command() const noexcept { return command_; }

private:
    std::string command_;
};

struct CommandLine;
struct CommandStreams;

// A command of a program: what its line may hold, and for gaunt-tables
// (command_registry.h) what runs it and its help.
struct CommandEntry {
    std::string_view name;
    // The options it takes besides --help and --version, by name and
    // separated by blanks: "--dir --threads".
    std::string_view options;
    int (*run)(const CommandLine& line, const CommandStreams& io) = nullptr;
    const char* help = nullptr;

    bool Takes(std::string_view option) const;
};

struct CommandLine {
    const CommandEntry* command = nullptr;  // none: the line named no command
    std::string commandName;                // the command's name, for messages
    std::vector<std::string> arguments;     // the positional words after the command
    bool help = false;
    bool version = false;
    std::optional<std::string> dir;
    std::optional<std::string> format;
    std::optional<std::string> threads;
    std::optional<std::string> kind;           // coefficient: a, b or b-hat
    std::optional<std::string> wave;           // translation: outgoing or regular
    std::optional<std::string> normalization;  // translation: plain, xu or orthonormal
    std::optional<std::string> output;         // translation-matrix: FILE.npz or FILE.npy
    std::optional<std::string> method;         // translation-matrix: fast or direct
    std::optional<std::string> accuracy;       // translation-matrix: fast or certified
    std::optional<std::string> dtype;          // translation-matrix: clongdouble or complex128
    std::optional<std::string> columns;        // translation-matrix: N_cols
    std::optional<std::string> shard;
    std::optional<std::string> arithmetic;  // as typed; ArithmeticOf (command_support.h) reads it
    bool exact = false;      // tables: --arithmetic correctly-rounded; coefficient: --fraction (until 2.0)
    bool recursion = false;  // coefficient: --arithmetic recursion
    bool fraction = false;   // coefficient: the exact fraction too
    bool batch = false;
    bool skipExisting = false;
    bool check = false;       // translation: audit the pair in ulps
    bool errorBound = false;  // translation-matrix: report the largest error bound
    bool quiet = false;       // all, verify: neither progress nor the closing summary
};

// Reads a command line of one of `commands`. Throws UsageError. A command
// line asking for help or the version is accepted whatever else it holds.
// An unknown option and an option without its value are refused before
// anything else, naming the option and what the command takes or the
// option expects; an unknown command is refused naming `commands`.
CommandLine ReadCommandLine(const std::vector<std::string>& args, std::span<const CommandEntry> commands);

// A number from the command line, in plain decimal with an optional sign.
// `value` is exact up to 15 digits and saturates beyond, which every range
// check refuses; messages echo `text`.
struct WholeNumber {
    std::string text;
    std::int64_t value = 0;
};

// Plain decimal digits with an optional sign, and nothing else: false for
// any other text. `value` saturates as WholeNumber's does.
bool ParseWholeNumber(std::string_view text, std::int64_t& value);

// Throws UsageError: "N = 'x' is not a whole number (decimal digits with an
// optional sign)".
WholeNumber ReadWholeNumber(const std::string& name, const std::string& text);

// A real number from the command line in plain decimal: an optional sign,
// digits with an optional decimal point, and an optional exponent (e or E,
// optional sign, digits): "1.75", "-0.5", "2e3". No blanks, hexadecimal,
// inf or nan. The value is the nearest extended number; false for any other
// text, or for a value beyond the extended range.
bool ParseDecimalReal(std::string_view text, long double& value);

// Throws UsageError: "kd = 'x' is not a decimal number (...)".
long double ReadDecimalReal(const std::string& name, const std::string& text);
// The text itself, or its first characters and an ellipsis when it is too
// long to repeat in a message.
std::string ShortenedForMessage(std::string_view text);

// "N = 25 is out of range: <rule>", with the number as it was typed.
std::string OutOfRange(const std::string& name, std::string_view typed, const std::string& rule);

}  // namespace gaunt::cli
