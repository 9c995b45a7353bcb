#include "command_line.h"

#include <CLI/CLI.hpp>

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

// The commands, as bits of the set of commands an option applies to.
enum CommandBit : unsigned {
    CoefficientBit = 1,
    CoefficientsBit = 2,
    PositionsBit = 4,
    AllBit = 8,
    VerifyBit = 16,
    TranslationBit = 32,
};

struct CommandEntry {
    const char* name;
    Command command;
    CommandBit bit;
};

constexpr std::array<CommandEntry, 6> Commands{{
    {"coefficient", Command::Coefficient, CoefficientBit},
    {"coefficients", Command::Coefficients, CoefficientsBit},
    {"positions", Command::Positions, PositionsBit},
    {"all", Command::All, AllBit},
    {"verify", Command::Verify, VerifyBit},
    {"translation", Command::Translation, TranslationBit},
}};

constexpr unsigned TableBits = CoefficientsBit | PositionsBit | AllBit | VerifyBit;
constexpr unsigned ComputingBits = CoefficientBit | CoefficientsBit | AllBit | VerifyBit;
constexpr unsigned EveryBit = TableBits | CoefficientBit | TranslationBit;

// Every option of the program: what its value is (for "--dir needs a
// value: ..."; none for a flag) and the commands that take it. An option
// given to another command is refused in this order.
struct OptionEntry {
    std::string_view name;
    const char* value;
    unsigned commands;
};

constexpr std::array<OptionEntry, 17> Options{{
    {"--dir", "the folder of the table set", TableBits},
    {"--format", "text, csv, json or json-array", CoefficientBit | TranslationBit},
    {"--threads", "the number of threads, 1 to 256", TableBits},
    {"--exact", nullptr, ComputingBits},
    {"--recursion", nullptr, CoefficientBit},
    {"--batch", nullptr, CoefficientBit},
    {"--skip-existing", nullptr, CoefficientsBit | PositionsBit | AllBit},
    {"--kind", "a, b or b-hat", CoefficientBit},
    {"--wave", format::WaveChoices.data(), TranslationBit},
    {"--normalization", format::NormalizationChoices.data(), TranslationBit},
    {"--check", nullptr, TranslationBit},
    {"--shard", "K/M, shard K of M of the set", AllBit | VerifyBit},
    {"--arithmetic", "correctly-rounded or recursion", ComputingBits},
    {"--fraction", nullptr, CoefficientBit},
    {"--help", nullptr, EveryBit},
    {"-h", nullptr, EveryBit},
    {"--version", nullptr, EveryBit},
}};

const OptionEntry* OptionNamed(std::string_view name) {
    for (const OptionEntry& option : Options)
        if (option.name == name) return &option;
    return nullptr;
}

const CommandEntry* CommandNamed(std::string_view name) {
    for (const CommandEntry& entry : Commands)
        if (entry.name == name) return &entry;
    return nullptr;
}

// A word that CLI11 reads as an option: "--name", "--name=value" or "-x".
// A negative number is an argument.
bool IsOptionWord(std::string_view word) {
    if (word.size() < 2 || word[0] != '-') return false;
    if (word[1] == '-') return word.size() > 2;
    return !(word[1] >= '0' && word[1] <= '9') && word[1] != '.';
}

// "--dir, --format, ... and --help": the options `commands` take, or those
// of the program when no command is given.
std::string OptionList(const CommandEntry* command) {
    std::vector<std::string_view> names;
    for (const OptionEntry& option : Options)
        if (option.name != "-h" && (command == nullptr || (option.commands & command->bit) != 0))
            names.push_back(option.name);
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) list += i + 1 == names.size() ? " and " : ", ";
        list += names[i];
    }
    return list;
}

// Reads the words as CLI11 will, to refuse in our own words what it would
// refuse in its own: an option no command has, and an option that needs a
// value and has none (the last word, or "--" after it). Also finds the
// command, for messages: the first word that is neither an option nor an
// option's value, or nothing.
void CheckOptionWords(const std::vector<std::string>& args) {
    const CommandEntry* command = nullptr;
    bool commandSeen = false;
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        const std::string& word = args[i];
        if (!IsOptionWord(word)) {
            if (commandSeen) continue;
            commandSeen = true;
            command = CommandNamed(word);
            // An unknown command is the first fault, and CLI11's refusal names it.
            if (command == nullptr) return;
            continue;
        }
        const std::size_t equals = word.find('=');
        const std::string_view name = std::string_view(word).substr(0, equals);
        const OptionEntry* option = OptionNamed(name);
        const std::string commandName = command != nullptr ? command->name : "";
        if (option == nullptr)
            throw UsageError("unknown option '" + std::string(name) + "': the options " +
                                 (command != nullptr ? "of " + commandName + " " : std::string()) + "are " +
                                 OptionList(command),
                             commandName);
        if (option->value == nullptr || equals != std::string::npos) continue;
        if (i + 1 == args.size() || args[i + 1] == "--")
            throw UsageError(std::string(name) + " needs a value: " + option->value, commandName);
        ++i;  // its value
    }
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
    CheckOptionWords(args);
    CommandLine line;
    std::string dir, format, threads, kind, wave, normalization, shard, arithmetic;

    // Every option belongs to the program, and the commands let what they do
    // not know fall through to it: so options read the same before and after
    // the command. Which command takes which option is checked below.
    CLI::App app{"", "gaunt-tables"};
    app.set_help_flag();
    app.add_flag("-h,--help", line.help);
    app.add_flag("--version", line.version);
    // Each with its entry in Options, in that order: an option given to a
    // command that does not take it is refused in this order.
    const std::array<std::pair<const OptionEntry*, CLI::Option*>, 14> given{{
        {OptionNamed("--dir"), app.add_option("--dir", dir)},
        {OptionNamed("--format"), app.add_option("--format", format)},
        {OptionNamed("--threads"), app.add_option("--threads", threads)},
        {OptionNamed("--exact"), app.add_flag("--exact", line.exact)},
        {OptionNamed("--recursion"), app.add_flag("--recursion", line.recursion)},
        {OptionNamed("--batch"), app.add_flag("--batch", line.batch)},
        {OptionNamed("--skip-existing"), app.add_flag("--skip-existing", line.skipExisting)},
        {OptionNamed("--kind"), app.add_option("--kind", kind)},
        {OptionNamed("--wave"), app.add_option("--wave", wave)},
        {OptionNamed("--normalization"), app.add_option("--normalization", normalization)},
        {OptionNamed("--check"), app.add_flag("--check", line.check)},
        {OptionNamed("--shard"), app.add_option("--shard", shard)},
        {OptionNamed("--arithmetic"), app.add_option("--arithmetic", arithmetic)},
        {OptionNamed("--fraction"), app.add_flag("--fraction", line.fraction)},
    }};
    const auto typed = [&](std::string_view name) {
        for (const auto& [option, parsed] : given)
            if (option->name == name) return parsed->count() > 0;
        return false;
    };

    std::vector<CLI::App*> subcommands;
    for (const CommandEntry& entry : Commands) {
        CLI::App* sub = app.add_subcommand(entry.name);
        sub->set_help_flag();
        sub->fallthrough();
        sub->add_option("arguments", line.arguments);
        subcommands.push_back(sub);
    }

    // CLI11 takes its words last first.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::ParseError& e) {
        std::string command;
        for (std::size_t i = 0; i < Commands.size(); ++i)
            if (subcommands[i]->parsed()) command = Commands[i].name;
        // Without a command, a stray word is most likely a misspelt one.
        if (command.empty() && dynamic_cast<const CLI::ExtrasError*>(&e) != nullptr) {
            std::string word;
            for (std::size_t i = 0; i < args.size(); ++i) {
                const OptionEntry* option = OptionNamed(args[i]);
                if (option != nullptr && option->value != nullptr) {
                    ++i;  // its value
                } else if (!args[i].empty() && args[i][0] != '-') {
                    word = args[i];
                    break;
                }
            }
            throw UsageError("unknown command '" + word +
                             "': the commands are coefficient, coefficients, positions, all, verify and translation");
        }
        throw UsageError(e.what(), command);
    }

    for (std::size_t i = 0; i < Commands.size(); ++i) {
        if (!subcommands[i]->parsed()) continue;
        const CommandEntry& entry = Commands[i];
        line.command = entry.command;
        line.commandName = entry.name;
        if (line.help || line.version) return line;
        for (const auto& [option, parsed] : given)
            if (parsed->count() > 0 && (option->commands & entry.bit) == 0)
                throw UsageError(std::string(option->name) + " does not apply to the command " + entry.name,
                                 entry.name);
    }
    if (typed("--dir")) line.dir = dir;
    if (typed("--format")) line.format = format;
    if (typed("--threads")) line.threads = threads;
    if (typed("--kind")) line.kind = kind;
    if (typed("--wave")) line.wave = wave;
    if (typed("--normalization")) line.normalization = normalization;
    if (typed("--shard")) line.shard = shard;
    if (typed("--arithmetic")) line.arithmetic = arithmetic;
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
