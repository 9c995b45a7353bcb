#include "stop_poll.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace gaunt::translation::detail {

unsigned ThreadsFor(unsigned asked, std::size_t jobs) {
    const unsigned threads = asked != 0 ? asked : std::max(1u, std::thread::hardware_concurrency());
    return static_cast<unsigned>(std::min<std::size_t>(threads, std::max<std::size_t>(jobs, 1)));
}

void RunParallel(std::size_t count, unsigned threads, StopSignal& signal, const std::function<void(std::size_t)>& job) {
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex lock;
    std::condition_variable finished;
    unsigned running = threads - 1;
    const auto fail = [&] {
        const std::lock_guard<std::mutex> hold(lock);
        if (!failure) failure = std::current_exception();
        signal.Halt();
        next.store(count);
    };
    const auto work = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < count;) {
            try {
                job(i);
            } catch (...) { fail(); }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 1; t < threads; ++t)
        pool.emplace_back([&] {
            work();
            const std::lock_guard<std::mutex> hold(lock);
            --running;
            finished.notify_all();
        });
    work();
    for (std::unique_lock<std::mutex> hold(lock); running > 0 && !failure;) {
        hold.unlock();
        try {
            signal.Poll();
        } catch (...) { fail(); }
        hold.lock();
        finished.wait_for(hold, std::chrono::milliseconds(4));
    }
    for (std::thread& t : pool) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace gaunt::translation::detail
