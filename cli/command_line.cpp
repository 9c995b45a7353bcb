#include "command_line.h"

#include "str_to_int.h"

namespace gaunt_cli {

ParsedCommand ParseCommand(const std::vector<std::string>& args, const CommandOptions& options) {
    ParsedCommand parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--help" || word == "-h") {
            parsed.help = true;
        } else if (options.allowExact && word == "--exact") {
            parsed.exact = true;
        } else if (options.allowDir && word == "--dir") {
            if (i + 1 == args.size() || args[i + 1].empty()) throw UsageError("--dir needs a folder");
            parsed.dir = args[++i];
        } else if (options.allowDir && word.rfind("--dir=", 0) == 0) {
            if (word.size() == 6) throw UsageError("--dir needs a folder");
            parsed.dir = word.substr(6);
        } else if (word.rfind("--", 0) == 0) {
            throw UsageError("unknown option '" + word + "'");
        } else {
            parsed.positionals.push_back(word);
        }
    }
    return parsed;
}

void RequirePositionals(const ParsedCommand& command, const std::vector<std::string>& names) {
    if (command.positionals.size() < names.size())
        throw UsageError("missing argument " + names[command.positionals.size()]);
    if (command.positionals.size() > names.size())
        throw UsageError("unexpected argument '" + command.positionals[names.size()] + "'");
}

std::int32_t IntegerArgument(const std::string& name, const std::string& text) {
    const std::optional<std::int32_t> value = TryStrToInt(text);
    if (!value) throw UsageError(name + " must be an integer, not '" + text + "'");
    return *value;
}

void RequireDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    if (!std::filesystem::is_directory(dir, ec))
        throw UsageError("--dir: '" + dir.string() + "' is not a folder");
}

}  // namespace gaunt_cli
