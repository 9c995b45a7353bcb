#pragma once
// gaunt-tables: Gaunt coefficients and their table files from the command
// line. The program is this function; main() only hands it argv and the
// standard streams, so that tests run every command in-process.
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "exit_codes.h"

namespace gaunt::cli {

struct CommandStreams {
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // A long run draws its progress line on `err` only when it is a terminal.
    bool errIsTerminal = false;
    // Why writing to `out` failed ("No space left on device"), once it has.
    std::function<std::string()> outputFailure = {};
    // Whether the run is to stop (a signal arrived): polled during long runs.
    std::function<int()> stopSignal = {};
};

// Runs one command line. `args` are the words after the program's name, for
// example {"coefficients", "20", "5", "--dir", "tables"}. Flushes `out` and
// reports a failed write. Returns the exit status (exit_codes.h).
int RunGauntTables(const std::vector<std::string>& args, const CommandStreams& io);

}  // namespace gaunt::cli
