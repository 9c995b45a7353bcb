#pragma once
// The caller's stop callback, asked at the start of a long computation and
// then about every 50 ms: often enough that Ctrl-C in Python feels immediate,
// rarely enough that a callback which takes a lock (Python's) costs nothing.
#include <chrono>

#include <gaunt_tables/gaunt_tables.h>

namespace gaunt::capi {

class StopPoller {
public:
    StopPoller(gaunt_stop_callback callback, void* data) : callback_(callback), data_(data) {}

    // Called once per unit of work (a group, or a chunk of a few thousand
    // records); true once the caller asked to stop, and from then on.
    bool StopRequested() {
        if (callback_ == nullptr || stopped_) return stopped_;
        // The clock is read every few units only; a unit takes at most about a
        // millisecond.
        if (countdown_-- > 0) return false;
        countdown_ = kUnitsBetweenClockReads;
        const Clock::time_point now = Clock::now();
        if (now < next_) return false;
        next_ = now + kInterval;
        stopped_ = callback_(data_) != 0;
        return stopped_;
    }

private:
    using Clock = std::chrono::steady_clock;
    static constexpr int kUnitsBetweenClockReads = 16;
    static constexpr std::chrono::milliseconds kInterval{50};

    gaunt_stop_callback callback_;
    void* data_;
    int countdown_ = 0;
    Clock::time_point next_{};  // the first call asks at once
    bool stopped_ = false;
};

}  // namespace gaunt::capi
