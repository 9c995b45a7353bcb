#include "command_line.h"

#include <CLI/CLI.hpp>

#include <array>
#include <charconv>
#include <cmath>

namespace gaunt::cli {

namespace {

struct CommandEntry {
    const char* name;
    Command command;
    // The options that apply to the command.
    bool dir, format, threads, exact, recursion, batch, skipExisting, kind, wave;
};

// wave stands for both --wave and --normalization.
constexpr std::array<CommandEntry, 6> Commands{{
    {"coefficient", Command::Coefficient, false, true, false, true, true, true, false, true, false},
    {"coefficients", Command::Coefficients, true, false, true, true, false, false, true, false, false},
    {"positions", Command::Positions, true, false, true, false, false, false, true, false, false},
    {"all", Command::All, true, false, true, true, false, false, true, false, false},
    {"verify", Command::Verify, true, false, true, true, false, false, false, false, false},
    {"translation", Command::Translation, false, true, false, false, false, false, false, false, true},
}};

void RequireApplies(bool applies, bool given, const char* option, const CommandEntry& entry) {
    if (given && !applies)
        throw UsageError(std::string(option) + " does not apply to the command " + entry.name, entry.name);
}

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
    CommandLine line;
    std::string dir, format, threads, kind, wave, normalization;

    // Every option belongs to the program, and the commands let what they do
    // not know fall through to it: so options read the same before and after
    // the command. Which command takes which option is checked below.
    CLI::App app{"", "gaunt-tables"};
    app.set_help_flag();
    app.add_flag("-h,--help", line.help);
    app.add_flag("--version", line.version);
    CLI::Option* dirOption = app.add_option("--dir", dir);
    CLI::Option* formatOption = app.add_option("--format", format);
    CLI::Option* threadsOption = app.add_option("--threads", threads);
    CLI::Option* kindOption = app.add_option("--kind", kind);
    CLI::Option* waveOption = app.add_option("--wave", wave);
    CLI::Option* normalizationOption = app.add_option("--normalization", normalization);
    app.add_flag("--exact", line.exact);
    app.add_flag("--recursion", line.recursion);
    app.add_flag("--batch", line.batch);
    app.add_flag("--skip-existing", line.skipExisting);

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
                if (args[i] == "--dir" || args[i] == "--format" || args[i] == "--threads" || args[i] == "--kind" ||
                    args[i] == "--wave" || args[i] == "--normalization") {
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
        RequireApplies(entry.dir, dirOption->count() > 0, "--dir", entry);
        RequireApplies(entry.format, formatOption->count() > 0, "--format", entry);
        RequireApplies(entry.threads, threadsOption->count() > 0, "--threads", entry);
        RequireApplies(entry.exact, line.exact, "--exact", entry);
        RequireApplies(entry.recursion, line.recursion, "--recursion", entry);
        RequireApplies(entry.batch, line.batch, "--batch", entry);
        RequireApplies(entry.skipExisting, line.skipExisting, "--skip-existing", entry);
        RequireApplies(entry.kind, kindOption->count() > 0, "--kind", entry);
        RequireApplies(entry.wave, waveOption->count() > 0, "--wave", entry);
        RequireApplies(entry.wave, normalizationOption->count() > 0, "--normalization", entry);
    }
    if (dirOption->count() > 0) line.dir = dir;
    if (formatOption->count() > 0) line.format = format;
    if (threadsOption->count() > 0) line.threads = threads;
    if (kindOption->count() > 0) line.kind = kind;
    if (waveOption->count() > 0) line.wave = wave;
    if (normalizationOption->count() > 0) line.normalization = normalization;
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
