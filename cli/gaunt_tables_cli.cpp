#include "gaunt_tables_cli.h"

#include <exception>
#include <map>

#include "commands.h"

namespace gaunt_cli {

int RunGauntTables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const Terminal& terminal) {
    using Command = int (*)(const std::vector<std::string>&, const CommandStreams&);
    static const std::map<std::string, Command> commands = {
        {"coefficient", CoefficientCommand}, {"coefficients", CoefficientsCommand},
        {"positions", PositionsCommand},     {"all", AllCommand},
        {"verify", VerifyCommand},
    };
    if (args.empty()) {
        err << ProgramHelp;
        return ExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        out << ProgramHelp;
        return ExitOk;
    }
    const auto found = commands.find(args[0]);
    if (found == commands.end()) {
        err << "gaunt-tables: unknown command '" << args[0] << "' (see gaunt-tables --help)\n";
        return ExitUsage;
    }
    const CommandStreams io{out, err, terminal};
    try {
        return found->second(std::vector<std::string>(args.begin() + 1, args.end()), io);
    } catch (const std::exception& e) {
        err << "gaunt-tables " << args[0] << ": " << e.what() << '\n';
        return ExitFailure;
    }
}

}  // namespace gaunt_cli
