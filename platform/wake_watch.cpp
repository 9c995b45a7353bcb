/*
 * Runs the watching thread. Each pass copies the current watch under the mutex and sleeps in ppoll
 * on its descriptors plus the eventfd. A nudge through the eventfd starts a new pass with a fresh
 * copy; any other result except an interruption raises the flag and blocks the thread on the
 * acknowledgement counter.
 */
#include "wake_watch.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <system_error>

namespace gaunt::platform {

WakeWatch::WakeWatch() {
    control_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (control_ < 0) throw std::system_error(errno, std::generic_category(), "eventfd");
    try {
        // If the thread cannot start, the destructor will not run, so the handler has to close the
        // eventfd itself.
        thread_ = std::thread([this] { Run(); });
    } catch (...) {
        ::close(control_);
        throw;
    }
}

WakeWatch::~WakeWatch() {
    stopping_.store(true);
    Nudge();
    acknowledgements_.fetch_add(1);
    acknowledgements_.notify_all();
    thread_.join();
    ::close(control_);
}

void WakeWatch::Watch(const std::vector<pollfd>& fds, std::optional<Clock::time_point> deadline) {
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        fds_ = fds;
        deadline_ = deadline;
    }
    Nudge();
}

void WakeWatch::Acknowledge() {
    // Lowered before the count changes; otherwise the thread could wake and raise the flag again,
    // only for this store to erase it.
    raised_.store(false, std::memory_order_release);
    acknowledgements_.fetch_add(1, std::memory_order_acq_rel);
    acknowledgements_.notify_all();
}

void WakeWatch::Nudge() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(control_, &one, sizeof one);
}

void WakeWatch::Run() {
    std::vector<pollfd> set;
    while (!stopping_.load()) {
        std::optional<Clock::time_point> deadline;
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            set = fds_;
            deadline = deadline_;
        }
        // Added last, so that set.back() finds it after the poll.
        set.push_back(pollfd{control_, POLLIN, 0});
        timespec left{};
        if (deadline) {
            const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(*deadline - Clock::now()).count();
            // A deadline already past leaves zero, and ppoll returns at once; 1.5 s becomes 1 s
            // and 500000000 ns.
            if (ns > 0) left = timespec{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
        }
        const int ready = ::ppoll(set.data(), set.size(), deadline ? &left : nullptr, nullptr);
        if (ready < 0 && errno == EINTR) continue;
        if (ready > 0 && set.back().revents != 0) {
            std::uint64_t count = 0;
            // Reading resets the count to zero; left unread, it would end every later ppoll
            // immediately.
            [[maybe_unused]] const ssize_t got = ::read(control_, &count, sizeof count);
            continue;  // a new watch, or the end
        }
        if (ready == 0) {  // the time has come: say so once
            const std::lock_guard<std::mutex> lock(mutex_);
            // Watch may have set a different deadline since the copy was taken, and that one must
            // stay.
            if (deadline_ == deadline) deadline_.reset();
        }
        // A watched descriptor is ready, the time has come, or poll failed
        // (which the loop must hear about just the same): raise the flag and
        // wait until the loop has done its work.
        const unsigned seen = acknowledgements_.load(std::memory_order_acquire);
        raised_.store(true, std::memory_order_release);
        acknowledgements_.wait(seen, std::memory_order_acquire);
    }
}

}  // namespace gaunt::platform
