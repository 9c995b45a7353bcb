#include "stop_signals.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace gaunt::cli {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

extern "C" void OnStopSignal(int signal) {
    if (stopSignal == 0) stopSignal = signal;
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(signal, &fallback, nullptr);
}

}  // namespace

void InstallStopSignals() {
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a read of standard input that waits returns, so that a
    // batch waiting for its next line stops as well.
    action.sa_flags = 0;
    for (const int signal : {SIGINT, SIGHUP, SIGPIPE, SIGTERM}) {
        // A signal the starting shell ignores stays ignored: nohup ignores
        // SIGHUP so that a run outlives the terminal, a script's background
        // job ignores SIGINT so that Ctrl-C reaches only the foreground, and
        // a pipeline may ignore SIGPIPE (a closed reader is then a write
        // error, reported as such).
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGXFSZ, &ignore, nullptr);
}

int StopSignal() { return stopSignal; }

const char* SignalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGHUP: return "SIGHUP";
        case SIGPIPE: return "SIGPIPE";
        case SIGTERM: return "SIGTERM";
        default: return "a signal";
    }
}

}  // namespace gaunt::cli
