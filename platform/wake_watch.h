#pragma once
// A watch over file descriptors and one point in time, kept by a thread of
// its own, so that a busy loop learns that a descriptor became readable or
// that the time has come from a flag in memory instead of asking the kernel
// or the clock each time. The flag stays raised until the loop has done its
// work and acknowledges; the thread then looks again, so a descriptor that
// is still readable raises it again (nothing is lost between the two). A
// point in time raises the flag once.
#include <poll.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace gaunt::platform {

class WakeWatch {
public:
    using Clock = std::chrono::steady_clock;

    // Starts the thread; throws std::system_error when it cannot.
    WakeWatch();
    // Stops and joins the thread.
    ~WakeWatch();
    WakeWatch(const WakeWatch&) = delete;
    WakeWatch& operator=(const WakeWatch&) = delete;

    // The descriptors to watch with the events of each (as poll() takes
    // them), and the time at which to raise the flag if nothing else does.
    void Watch(const std::vector<pollfd>& fds, std::optional<Clock::time_point> deadline);

    // True once a watched descriptor has become ready, or the time has come,
    // since the last acknowledgement.
    bool Raised() const { return raised_.load(std::memory_order_acquire); }

    // Lowers the flag and lets the thread look again.
    void Acknowledge();

private:
    void Run();
    void Nudge();

    int control_ = -1;  // eventfd that wakes the thread for a new watch or the end
    std::mutex mutex_;
    std::vector<pollfd> fds_;                    // guarded by mutex_
    std::optional<Clock::time_point> deadline_;  // guarded by mutex_
    std::atomic<bool> stopping_{false};
    std::atomic<bool> raised_{false};
    std::atomic<unsigned> acknowledgements_{0};
    std::thread thread_;
};

}  // namespace gaunt::platform
