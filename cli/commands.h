#pragma once
// The commands of gaunt-tables; each gets the words after its own name.
#include <ostream>
#include <string>
#include <vector>

#include "gaunt_tables_cli.h"

namespace gaunt_cli {

struct CommandStreams {
    std::ostream& out;
    std::ostream& err;
    Terminal terminal;
};

int CoefficientCommand(const std::vector<std::string>& args, const CommandStreams& io);
int CoefficientsCommand(const std::vector<std::string>& args, const CommandStreams& io);
int PositionsCommand(const std::vector<std::string>& args, const CommandStreams& io);
int AllCommand(const std::vector<std::string>& args, const CommandStreams& io);
int VerifyCommand(const std::vector<std::string>& args, const CommandStreams& io);

// Help texts: the program's overview and one per command.
extern const char* const ProgramHelp;
extern const char* const CoefficientHelp;
extern const char* const CoefficientsHelp;
extern const char* const PositionsHelp;
extern const char* const AllHelp;
extern const char* const VerifyHelp;

}  // namespace gaunt_cli
