#pragma once
// The caller's stop request during a long request: asked on the calling
// thread only (a C caller's callback may not be thread-safe), at most every
// few milliseconds; the other threads see its answer through a flag. A stop
// is the exception Stopped, thrown where the work polls.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <exception>
#include <functional>
#include <thread>

#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

using Poll = std::function<void()>;

class StopSignal {
public:
    explicit StopSignal(std::function<bool()> ask) : ask_(std::move(ask)), caller_(std::this_thread::get_id()) {}

    // Throws Stopped once a stop is asked for (or another thread failed).
    void Poll() {
        if (stopped_.load(std::memory_order_relaxed)) throw Stopped("translation stopped on request");
        if (!ask_ || std::this_thread::get_id() != caller_) return;
        const auto now = std::chrono::steady_clock::now();
        if (now - lastAsked_ < std::chrono::milliseconds(4)) return;
        lastAsked_ = now;
        if (ask_()) {
            stopped_.store(true);
            throw Stopped("translation stopped on request");
        }
    }
    // Ends the other threads' work at their next poll.
    void Halt() { stopped_.store(true); }
    bool Halted() const { return stopped_.load(); }
    detail::Poll AsFunction() {
        return [this] { Poll(); };
    }

private:
    std::function<bool()> ask_;
    std::thread::id caller_;
    std::chrono::steady_clock::time_point lastAsked_{};
    std::atomic<bool> stopped_{false};
};

// The threads a request of `jobs` independent jobs runs on.
unsigned ThreadsFor(unsigned asked, std::size_t jobs);

// Runs job(i) for i < count on `threads` threads, the calling thread among
// them; once its own share is done the calling thread keeps polling until
// the others finish, so a stop is seen at any time. The first failure is
// rethrown once every thread has stopped.
void RunParallel(std::size_t count, unsigned threads, StopSignal& signal, const std::function<void(std::size_t)>& job);

}  // namespace gaunt::translation::detail
