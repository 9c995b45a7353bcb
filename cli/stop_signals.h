#pragma once
// Signals that end a run of gaunt-tables the way Ctrl-C does: SIGINT, SIGHUP
// (a dropped terminal or SSH connection), SIGPIPE (a reader that went away)
// and SIGTERM. The first of them is remembered and the run stops at its next
// group, removing the files in progress and keeping those finished; the
// program then exits with 128 + the signal's number. Its default action is
// restored at once, so a second signal ends the process without waiting.
// A signal that was ignored when the program started (nohup, a background
// job of a script) stays ignored.
//
// SIGXFSZ (a file size limit, `ulimit -f`) is ignored instead: the write
// that passes the limit then fails with "File too large", and the run ends
// through its ordinary failure path with that reason.
namespace gaunt::cli {

void InstallStopSignals();

// The signal that asked the run to stop, or 0.
int StopSignal();

// "SIGINT", "SIGHUP", ...: the name a message gives the signal.
const char* SignalName(int signal);

}  // namespace gaunt::cli
