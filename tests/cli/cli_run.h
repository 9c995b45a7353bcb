#pragma once
// Running gaunt-tables in-process and keeping what it printed.
#include <sstream>
#include <string>
#include <vector>

#include "contains.h"
#include "gaunt_tables_cli.h"

namespace cli_test {

struct CliResult {
    int status;
    std::string out;
    std::string err;
};

// `input` is what the command finds on standard input.
inline CliResult RunCli(const std::vector<std::string>& args, const std::string& input = "", bool terminal = false) {
    std::istringstream in(input);
    std::ostringstream out, err;
    const int status = gaunt::cli::RunGauntTables(args, {in, out, err, terminal});
    return {status, out.str(), err.str()};
}

}  // namespace cli_test
