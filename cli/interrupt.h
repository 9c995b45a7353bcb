#pragma once
// Ctrl-C and SIGTERM during a table run: the coefficient generator stops at
// its next group and deletes its partial file, and no further file is
// started, instead of the process dying with a half-written table on disk.
namespace gaunt_cli {

// Installs the handlers for SIGINT and SIGTERM (main() calls it once).
void InstallInterruptHandlers();

// Whether an interrupt arrived; RequestInterrupt and ClearInterrupt set and
// lower the same flag from code.
bool InterruptRequested();
void RequestInterrupt();
void ClearInterrupt();

}  // namespace gaunt_cli
