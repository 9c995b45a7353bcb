// The pool of worker threads (see run_parallel.h).
#include <gaunt/platform/run_parallel.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace gaunt::platform {

// Zero asks for one thread per hardware thread, or a single one where that number is unknown. The
// result is capped by the jobs but is at least 1: 8 asked for 3 jobs gives 3.
unsigned ThreadsFor(unsigned asked, std::size_t jobs) {
    const unsigned threads = asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(jobs, 1)));
}

bool RunParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job,
                 const std::function<bool()>& stop, const std::function<void()>& whileWaiting) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ended{false};  // by a stop or a failure: no job starts any more
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto fail = [&] {
        const std::lock_guard<std::mutex> lock(failureMutex);
        // The first exception wins; later ones, from jobs that were already running, are dropped.
        if (!failure) failure = std::current_exception();
        ended.store(true, std::memory_order_relaxed);
    };
    const auto work = [&] {
        // fetch_add hands each index to one thread only, so no job runs twice.
        for (std::size_t i; !ended.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) {
            if (stop && stop()) {
                ended.store(true, std::memory_order_relaxed);
                break;
            }
            try {
                job(i);
            } catch (...) { fail(); }
        }
    };
    std::atomic<unsigned> helpersRunning{0};
    {
        // Joined on every way out, the caller's own work included.
        std::vector<std::jthread> pool;
        // The caller works too, so 4 threads for 10 jobs start 3 helpers, and a single job starts
        // none.
        const auto helpers =
            static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), std::max<std::size_t>(count, 1)) - 1);
        helpersRunning.store(helpers);
        for (unsigned t = 0; t < helpers; ++t)
            pool.emplace_back([&] {
                work();
                helpersRunning.fetch_sub(1);
            });
        work();
        // Out of jobs itself, the caller runs whileWaiting about every 4 ms until the helpers are
        // done. An exception from it ends the run as a failed job does.
        while (whileWaiting && helpersRunning.load() > 0) {
            try {
                whileWaiting();
            } catch (...) { fail(); }
            std::this_thread::sleep_for(std::chrono::milliseconds(4));
        }
    }
    // The helpers have been joined by now, so `failure` can be read without the lock.
    if (failure) std::rethrow_exception(failure);
    return !ended.load(std::memory_order_relaxed);
}

}  // namespace gaunt::platform
