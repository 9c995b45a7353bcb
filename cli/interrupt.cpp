/*
 * Keeps one flag that SIGINT, SIGTERM or code can raise and a run polls; volatile sig_atomic_t
 * lets a handler store to it.
 */
#include "interrupt.h"

#include <csignal>

namespace gaunt_cli {
namespace {

volatile std::sig_atomic_t interrupted = 0;

extern "C" void OnInterrupt(int) { interrupted = 1; }

}  // namespace

void InstallInterruptHandlers() {
    std::signal(SIGINT, OnInterrupt);
    std::signal(SIGTERM, OnInterrupt);
}

bool InterruptRequested() { return interrupted != 0; }
void RequestInterrupt() { interrupted = 1; }
void ClearInterrupt() { interrupted = 0; }

}  // namespace gaunt_cli
