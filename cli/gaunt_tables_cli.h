#pragma once
// gaunt-tables: Gaunt coefficient tables from the command line. The program
// is this function; main() only hands it argv and the standard streams, so
// tests run every command in-process.
#include <ostream>
#include <string>
#include <vector>

#include "exit_codes.h"

namespace gaunt_cli {

struct Terminal {
    // Whether the error stream is a terminal: only then does a long run
    // draw its progress line there.
    bool errIsTerminal = false;
};

// Runs one command. `args` are the words after the program name, for
// example {"coefficients", "20", "5", "--dir", "tables"}. Returns the exit
// status (exit_codes.h).
int RunGauntTables(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
                   const Terminal& terminal = {});

}  // namespace gaunt_cli
