#include "command_line.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <array>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>

#include <gaunt/format/translation_kinds.h>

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

const std::array<OptionEntry, 24> Options{{
    {"--dir", "the folder of the table set", &CommandLine::dir},
    {"--format", "text, csv, json or json-array", &CommandLine::format},
    {"--threads", "the number of threads, 1 to 256", &CommandLine::threads},
    {"--exact", nullptr, nullptr, &CommandLine::exact},
    {"--recursion", nullptr, nullptr, &CommandLine::recursion},
    {"--batch", nullptr, nullptr, &CommandLine::batch},
    {"--skip-existing", nullptr, nullptr, &CommandLine::skipExisting},
    {"--kind", "a, b or b-hat", &CommandLine::kind},
    {"--wave", format::WaveChoices.data(), &CommandLine::wave},
    {"--normalization", format::NormalizationChoices.data(), &CommandLine::normalization},
    {"--check", nullptr, nullptr, &CommandLine::check},
    {"--output", "the file, FILE.npz or FILE.npy", &CommandLine::output},
    {"--method", "fast or direct", &CommandLine::method},
    {"--accuracy", "fast or certified", &CommandLine::accuracy},
    {"--dtype", "clongdouble or complex128", &CommandLine::dtype},
    {"--columns", "the order of the columns", &CommandLine::columns},
    {"--error-bound", nullptr, nullptr, &CommandLine::errorBound},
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

// Reads the words in the program's own terms before CLI11 does: refuses in
// the program's words an unknown command, an unknown option, an option
// without its value or a flag with one, and an option given twice. Returns
// the words as CLI11 is to read them: each option as "--name" (and its
// value), then the command, then "--" and the command's arguments,
// so that a number such as "-.5" is never taken for an option.
std::vector<std::string> CheckedWords(const std::vector<std::string>& args, std::span<const CommandEntry> commands) {
    std::vector<std::string> options;
    std::vector<std::string> arguments;
    std::vector<std::pair<const OptionEntry*, std::string>> values;  // the options with a value, as given
    const CommandEntry* command = nullptr;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
            continue;
        }
        if (optionsEnded || !IsOptionWord(word)) {
            if (command != nullptr) {
                arguments.push_back(word);
                continue;
            }
            command = CommandNamed(commands, word);
            if (command == nullptr)
                throw UsageError("unknown command '" + word + "': the commands are " +
                                 Listed(CommandNames(commands), "and"));
            continue;
        }
        const std::string commandName = command != nullptr ? std::string(command->name) : std::string();
        const std::size_t equals = word.find('=');
        const std::string_view name = std::string_view(word).substr(0, equals);
        const OptionEntry* option = OptionNamed(name);
        if (option == nullptr || (command == nullptr && !Takes(nullptr, commands, name)))
            throw UsageError("unknown option '" + std::string(name) + "': the options " +
                                 (command != nullptr ? "of " + commandName + " " : std::string()) + "are " +
                                 OptionList(command, commands),
                             commandName);
        if (option->value == nullptr) {
            if (equals != std::string::npos)
                throw UsageError(std::string(name) + " takes no value, got '" + word.substr(equals + 1) + "'",
                                 commandName);
            options.push_back(std::string(option->name));
            continue;
        }
        std::string value;
        if (equals != std::string::npos) {
            value = word.substr(equals + 1);
        } else {
            if (i + 1 == args.size() || args[i + 1] == "--")
                throw UsageError(std::string(name) + " needs a value: " + option->value, commandName);
            value = args[++i];
        }
        for (const auto& [earlier, earlierValue] : values)
            if (earlier == option)
                throw UsageError(std::string(name) + " is given twice, as '" + earlierValue + "' and as '" + value +
                                     "': give it once",
                                 commandName);
        values.emplace_back(option, value);
        // Two words: CLI11 takes the word after an option needing a value as
        // that value whatever it looks like, and reads "--name=" as no value.
        options.push_back(std::string(option->name));
        options.push_back(value);
    }
    if (command != nullptr) {
        options.push_back(std::string(command->name));
        options.push_back("--");
        options.insert(options.end(), arguments.begin(), arguments.end());
    }
    return options;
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
    const std::vector<std::string> words = CheckedWords(args, commands);
    CommandLine line;

    // Every option belongs to the program, and the commands let what they do
    // not know fall through to it, so an option reads the same before and
    // after the command; which command takes which option is checked below.
    CLI::App app;
    app.set_help_flag();
    std::vector<std::pair<const OptionEntry*, CLI::Option*>> parsed;
    std::vector<std::string> values(Options.size());
    for (std::size_t i = 0; i < Options.size(); ++i) {
        const OptionEntry& option = Options[i];
        if (option.name == "-h") continue;  // a second name of --help
        const std::string names = option.name == "--help" ? "-h,--help" : std::string(option.name);
        CLI::Option* added =
            option.value == nullptr ? app.add_flag(names, line.*(option.flag)) : app.add_option(names, values[i]);
        // Checked in CheckedWords; CLI11 refuses what slips through.
        added->multi_option_policy(option.value == nullptr ? CLI::MultiOptionPolicy::TakeLast
                                                           : CLI::MultiOptionPolicy::Throw);
        parsed.emplace_back(&option, added);
    }
    std::vector<std::pair<const CommandEntry*, CLI::App*>> subcommands;
    for (const CommandEntry& entry : commands) {
        CLI::App* sub = app.add_subcommand(std::string(entry.name));
        sub->set_help_flag();
        sub->fallthrough();
        sub->add_option("arguments", line.arguments);
        subcommands.emplace_back(&entry, sub);
    }

    // CLI11 takes its words last first.
    std::vector<std::string> reversed(words.rbegin(), words.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::string command;
        for (const auto& [entry, sub] : subcommands)
            if (sub->parsed()) command = entry->name;
        throw UsageError(e.what(), command);
    }

    for (std::size_t i = 0; i < Options.size(); ++i)
        if (Options[i].text != nullptr && app.count(std::string(Options[i].name)) > 0)
            line.*(Options[i].text) = values[i];
    for (const auto& [entry, sub] : subcommands)
        if (sub->parsed()) {
            line.command = entry;
            line.commandName = entry->name;
        }
    if (line.help || line.version || line.command == nullptr) return line;
    for (const auto& [option, added] : parsed)
        if (added->count() > 0 && !line.command->Takes(option->name) && !EveryCommandTakes(option->name))
            throw UsageError(std::string(option->name) + " does not apply to the command " + line.commandName,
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

namespace {

// Plain decimal: an optional sign, digits with an optional decimal point,
// an optional exponent.
bool WellFormedDecimal(std::string_view text) {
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
    return i == text.size();
}

// The nearest extended value of a well-formed decimal, subnormal ones
// included (from_chars reports those as out of range): 0 where a nonzero
// number lies below the smallest subnormal, +-inf beyond the largest value.
long double NearestExtended(std::string_view text) {
    // from_chars takes no leading '+' and reads independently of the locale.
    const std::size_t start = text[0] == '+' ? 1 : 0;
    long double read = 0;
    const auto [end, error] = std::from_chars(text.data() + start, text.data() + text.size(), read);
    if (error != std::errc::result_out_of_range) return read;
    static const locale_t c = newlocale(LC_NUMERIC_MASK, "C", locale_t{});
    const std::string copy(text.substr(start));
    return strtold_l(copy.c_str(), nullptr, c);
}

bool NonzeroDigits(std::string_view text) {
    const std::size_t e = text.find_first_of("eE");
    return text.substr(0, e).find_first_of("123456789") != std::string_view::npos;
}

}  // namespace

bool ParseDecimalReal(std::string_view text, long double& value) {
    if (!WellFormedDecimal(text)) return false;
    const long double read = NearestExtended(text);
    if (!std::isfinite(read) || (read == 0.0L && NonzeroDigits(text))) return false;
    value = read;
    return true;
}

long double ReadDecimalReal(const std::string& name, const std::string& text) {
    long double value = 0;
    if (ParseDecimalReal(text, value)) return value;
    const std::string shown = ShortenedForMessage(text);
    if (!WellFormedDecimal(text))
        throw UsageError(name + " = '" + shown +
                         "' is not a decimal number (digits with an optional sign, decimal point and exponent)");
    if (NearestExtended(text) == 0.0L)
        throw UsageError(name + " = " + shown +
                         " is not zero but lies below the smallest positive extended value (about 3.65e-4951)");
    throw UsageError(name + " = " + shown + " lies above the largest extended value (about 1.19e+4932)");
}

std::string ShortenedForMessage(std::string_view text) {
    constexpr std::size_t Longest = 40;
    if (text.size() <= Longest) return std::string(text);
    return std::string(text.substr(0, Longest)) + "... (" + std::to_string(text.size()) + " characters)";
}

std::string OutOfRange(const std::string& name, std::string_view typed, const std::string& rule) {
    return name + " = " + std::string(typed) + " is out of range: " + rule;
}

}  // namespace gaunt::cli
