#pragma once
// A watch over file descriptors kept by a thread of its own, so that a busy
// loop learns that one of them became readable from a flag in memory instead
// of asking the kernel each time. The flag stays raised until the loop has
// done its work and acknowledges; the thread then looks again, so a
// descriptor that is still readable raises it again (nothing is lost between
// the two).
#include <poll.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

class WakeWatch {
public:
    // Starts the thread; throws std::system_error when it cannot.
    WakeWatch();
    // Stops and joins the thread.
    ~WakeWatch();
    WakeWatch(const WakeWatch&) = delete;
    WakeWatch& operator=(const WakeWatch&) = delete;

    // The descriptors to watch and the events of each (as poll() takes them).
    void Watch(const std::vector<pollfd>& fds);

    // True once a watched descriptor has become ready since the last
    // acknowledgement.
    bool Raised() const { return raised_.load(std::memory_order_acquire); }

    // Lowers the flag and lets the thread look again.
    void Acknowledge();

private:
    void Run();
    void Nudge();

    int control_ = -1;  // eventfd that wakes the thread for a new set or the end
    std::mutex mutex_;
    std::vector<pollfd> fds_;  // guarded by mutex_
    std::atomic<bool> stopping_{false};
    std::atomic<bool> raised_{false};
    std::atomic<unsigned> acknowledgements_{0};
    std::thread thread_;
};
