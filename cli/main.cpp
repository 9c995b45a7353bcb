#include <unistd.h>

#include <iostream>

#include "gaunt_tables_cli.h"
#include "interrupt.h"

int main(int argc, char** argv) {
    gaunt_cli::InstallInterruptHandlers();
    const std::vector<std::string> args(argv + 1, argv + argc);
    return gaunt_cli::RunGauntTables(args, std::cout, std::cerr, {isatty(STDERR_FILENO) != 0});
}
