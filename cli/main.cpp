// gaunt-tables' entry: signals, the standard streams, and the run.
#include <unistd.h>

#include <iostream>

#include "fd_streams.h"
#include "gaunt_tables_cli.h"
#include "stop_signals.h"

int main(int argc, char** argv) {
    // Installed first, so that a signal arriving during any later read or write meets the
    // handlers.
    gaunt::cli::InstallStopSignals();
    gaunt::cli::FdInputBuffer inBuffer(STDIN_FILENO, [] { return gaunt::cli::StopSignal() != 0; });
    gaunt::cli::FdOutputBuffer outBuffer(STDOUT_FILENO);
    gaunt::cli::FdOutputBuffer errBuffer(STDERR_FILENO, 1 << 12);
    // The buffers are declared before the streams and so outlive them; outBuffer must also outlive
    // io, whose callback refers to it.
    std::istream in(&inBuffer);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    err << std::unitbuf;  // messages appear as they are written

    const gaunt::cli::CommandStreams io{in,
                                        out,
                                        err,
                                        isatty(STDERR_FILENO) != 0,
                                        [&] { return outBuffer.FailureText(); },
                                        [] { return gaunt::cli::StopSignal(); }};
    // Skips the program's name, so argc must be at least 1: 'gaunt-tables verify 5' passes
    // {"verify", "5"}.
    return gaunt::cli::RunGauntTables(std::vector<std::string>(argv + 1, argv + argc), io);
}
