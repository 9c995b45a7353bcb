#include "command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <string_view>
#include <utility>

namespace gaunt::cli {

namespace {

// Every option of the programs: what its value is (for "--dir needs a
// value: ..."; none for a flag) and where the line keeps it. Messages list
// options in this order.
struct OptionEntry {
    std::string_view name;
    const char* value;
    std::optional<std::string> CommandLine::*text = nullptr;
    bool CommandLine::*flag = nullptr;
};

const std::array<OptionEntry, 21> Options{{
    {"--dir", "the folder of the table set", &CommandLine::dir},
    {"--format", "text, csv, json or json-array", &CommandLine::format},
    {"--threads", "the number of threads, 1 to 256", &CommandLine::threads},
    {"--exact", nullptr, nullptr, &CommandLine::exact},
    {"--recursion", nullptr, nullptr, &CommandLine::recursion},
    {"--batch", nullptr, nullptr, &CommandLine::batch},
    {"--skip-existing", nullptr, nullptr, &CommandLine::skipExisting},
    {"--kind", "a, b or b-hat", &CommandLine::kind},
    {"--wave", "outgoing or regular", &CommandLine::wave},
    {"--normalization", "plain, xu or orthonormal", &CommandLine::normalization},
    {"--output", "the file, FILE.npz or FILE.npy", &CommandLine::output},
    {"--method", "fast or direct", &CommandLine::method},
    {"--dtype", "clongdouble or complex128", &CommandLine::dtype},
    {"--columns", "the order of the columns", &CommandLine::columns},
    {"--shard", "K/M, shard K of M of the set", &CommandLine::shard},
    {"--arithmetic", "correctly-rounded or recursion", &CommandLine::arithmetic},
    {"--fraction", nullptr, nullptr, &CommandLine::fraction},
    {"--quiet", nullptr, nullptr, &CommandLine::quiet},
    {"--help", nullptr, nullptr, &CommandLine::help},
    {"-h", nullptr, nullptr, &CommandLine::help},
    {"--version", nullptr, nullptr, &CommandLine::version},
}};

bool EveryCommandTakes(std::string_view name) { return name == "--help" || name == "-h" || name == "--version"; }

// Whether `command` takes `option`, or, without a command, any of `commands`.
bool Takes(const CommandEntry* command, std::span<const CommandEntry> commands, std::string_view option) {
    if (EveryCommandTakes(option)) return true;
    if (command != nullptr) return command->Takes(option);
    for (const CommandEntry& entry : commands)
        if (entry.Takes(option)) return true;
    return false;
}

const OptionEntry* OptionNamed(std::string_view name) {
    for (const OptionEntry& option : Options)
        if (option.name == name) return &option;
    return nullptr;
}

const CommandEntry* CommandNamed(std::span<const CommandEntry> commands, std::string_view name) {
    for (const CommandEntry& entry : commands)
        if (entry.name == name) return &entry;
    return nullptr;
}

// A word read as an option: "--name", "--name=value" or "-x". A number,
// "-1", "-0.5" or "-.5", is an argument.
bool IsOptionWord(std::string_view word) {
    if (word.size() < 2 || word[0] != '-') return false;
    if (word[1] == '-') return word.size() > 2;
    long double number = 0;
    return !ParseDecimalReal(word, number);
}

// "a, b and c", or "a, b or c".
std::string Listed(const std::vector<std::string_view>& names, const char* last) {
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? std::string(" ") + last + " " : ", ";
        list += names[i];
    }
    return list;
}

// "--dir, --format, ... and --help": the options `command` takes, or those
// of the program when no command is given.
std::string OptionList(const CommandEntry* command, std::span<const CommandEntry> commands) {
    std::vector<std::string_view> names;
    for (const OptionEntry& option : Options)
        if (option.name != "-h" && Takes(command, commands, option.name)) names.push_back(option.name);
    return Listed(names, "and");
}

std::vector<std::string_view> CommandNames(std::span<const CommandEntry> commands) {
    std::vector<std::string_view> names;
    for (const CommandEntry& entry : commands) names.push_back(entry.name);
    return names;
}

}  // namespace

bool CommandEntry::Takes(std::string_view option) const {
    for (std::size_t start = 0; start < options.size();) {
        const std::size_t end = std::min(options.find(' ', start), options.size());
        if (options.substr(start, end - start) == option) return true;
        start = end + 1;
    }
    return false;
}

CommandLine ReadCommandLine(const std::vector<std::string>& args, std::span<const CommandEntry> commands) {
    CommandLine line;
    // The options as given, in the order of the words, for the checks
    // against the command once it is known.
    std::vector<const OptionEntry*> given;
    bool optionsEnded = false;
    bool commandSeen = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !IsOptionWord(word)) {
            if (commandSeen) {
                line.arguments.push_back(word);
                continue;
            }
            commandSeen = true;
            line.command = CommandNamed(commands, word);
            if (line.command == nullptr)
                throw UsageError("unknown command '" + word + "': the commands are " +
                                 Listed(CommandNames(commands), "and"));
            line.commandName = line.command->name;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string_view name = std::string_view(word).substr(0, equals);
        const OptionEntry* option = OptionNamed(name);
        if (option == nullptr || (line.command == nullptr && !Takes(nullptr, commands, name)))
            throw UsageError("unknown option '" + std::string(name) + "': the options " +
                                 (line.command != nullptr ? "of " + line.commandName + " " : std::string()) + "are " +
                                 OptionList(line.command, commands),
                             line.commandName);
        given.push_back(option);
        if (option->value == nullptr) {
            if (equals != std::string::npos)
                throw UsageError(std::string(name) + " takes no value, got '" + word.substr(equals + 1) + "'",
                                 line.commandName);
            line.*(option->flag) = true;
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else {
            if (i + 1 == args.size() || args[i + 1] == "--")
                throw UsageError(std::string(name) + " needs a value: " + option->value, line.commandName);
            value = args[++i];
        }
        std::optional<std::string>& kept = line.*(option->text);
        if (kept)
            throw UsageError(
                std::string(name) + " is given twice, as '" + *kept + "' and as '" + value + "': give it once",
                line.commandName);
        kept = value;
    }
    if (line.help || line.version || line.command == nullptr) return line;
    for (const OptionEntry& option : Options)
        for (const OptionEntry* typed : given)
            if (typed == &option && !line.command->Takes(option.name) && !EveryCommandTakes(option.name))
                throw UsageError(std::string(option.name) + " does not apply to the command " + line.commandName,
                                 line.commandName);
    return line;
}

bool ParseWholeNumber(std::string_view text, std::int64_t& value) {
    std::size_t i = 0;
    const bool negative = !text.empty() && text[0] == '-';
    if (!text.empty() && (text[0] == '-' || text[0] == '+')) i = 1;
    if (i == text.size()) return false;
    // Saturates at 10^15, far beyond any range a command accepts.
    constexpr std::int64_t Saturation = 1'000'000'000'000'000;
    std::int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return false;
        magnitude = magnitude >= Saturation ? Saturation : magnitude * 10 + (c - '0');
    }
    value = negative ? -magnitude : magnitude;
    return true;
}

WholeNumber ReadWholeNumber(const std::string& name, const std::string& text) {
    WholeNumber number{text, 0};
    if (!ParseWholeNumber(text, number.value))
        throw UsageError(name + " = '" + text + "' is not a whole number (decimal digits with an optional sign)");
    return number;
}

bool ParseDecimalReal(std::string_view text, long double& value) {
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t start = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
        return i - start;
    };
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    std::size_t mantissaDigits = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) return false;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (digits() == 0) return false;
    }
    if (i != text.size()) return false;
    // from_chars takes no leading '+' and reads independently of the locale.
    const std::size_t start = text[0] == '+' ? 1 : 0;
    long double read = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), read);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(read)) return false;
    value = read;
    return true;
}

long double ReadDecimalReal(const std::string& name, const std::string& text) {
    long double value = 0;
    if (!ParseDecimalReal(text, value))
        throw UsageError(name + " = '" + text +
                         "' is not a decimal number (digits with an optional sign, decimal point and exponent, "
                         "within the extended range)");
    return value;
}

std::string OutOfRange(const std::string& name, std::string_view typed, const std::string& rule) {
    return name + " = " + std::string(typed) + " is out of range: " + rule;
}

}  // namespace gaunt::cli
