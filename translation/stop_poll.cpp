#include "stop_poll.h"

#include <gaunt/platform/run_parallel.h>

namespace gaunt::translation::detail {

unsigned ThreadsFor(unsigned asked, std::size_t jobs) { return platform::ThreadsFor(asked, jobs); }

void RunParallel(std::size_t count, unsigned threads, StopSignal& signal, const std::function<void(std::size_t)>& job) {
    // A failed job halts the others at their next poll; the caller's thread
    // keeps asking the stop request while they finish.
    const auto halting = [&](std::size_t i) {
        try {
            job(i);
        } catch (...) {
            signal.Halt();
            throw;
        }
    };
    platform::RunParallel(count, threads, halting, {}, [&] { signal.Poll(); });
}

}  // namespace gaunt::translation::detail
