// The pool of worker threads (see run_parallel.h).
#include <gaunt/platform/run_parallel.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace gaunt::platform {

unsigned ThreadsFor(unsigned asked, std::size_t jobs) {
    const unsigned threads = asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(jobs, 1)));
}

bool RunParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job,
                 const std::function<bool()>& stop) {
    std::atomic<std::size_t> next{0};
    std::atomic<bool> ended{false};  // by a stop or a failure: no job starts any more
    std::exception_ptr failure;
    std::mutex failureMutex;
    const auto work = [&] {
        for (std::size_t i; !ended.load(std::memory_order_relaxed) && (i = next.fetch_add(1)) < count;) {
            if (stop && stop()) {
                ended.store(true, std::memory_order_relaxed);
                break;
            }
            try {
                job(i);
            } catch (...) {
                const std::lock_guard<std::mutex> lock(failureMutex);
                if (!failure) failure = std::current_exception();
                ended.store(true, std::memory_order_relaxed);
            }
        }
    };
    {
        // Joined on every way out, the caller's own work included.
        std::vector<std::jthread> pool;
        const auto helpers =
            static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), std::max<std::size_t>(count, 1)) - 1);
        for (unsigned t = 0; t < helpers; ++t) pool.emplace_back(work);
        work();
    }
    if (failure) std::rethrow_exception(failure);
    return !ended.load(std::memory_order_relaxed);
}

}  // namespace gaunt::platform
