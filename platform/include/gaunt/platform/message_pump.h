#pragma once
// Letting the application handle its pending window messages from inside a
// running handler.
#include <cstdint>
#include <vector>

#include <poll.h>

namespace gaunt::platform {

// Processes the pending messages once and returns.
void ProcessMessages();

// Returns once the 32-bit millisecond tick counter has advanced by `ms`,
// processing pending messages at least once and on every pass meanwhile.
void WaitWithMessages(std::int32_t ms);

// The message pump of a long computation that lets the window handle its
// messages very often (a table run: once per group, thousands of times in a
// few milliseconds). Each call of ProcessPending() handles whatever is
// pending then, as ProcessMessages() does, but skips the message loop's
// round (a system call and the loop's bookkeeping) when it knows that
// nothing is pending: no descriptor of the loop has become readable (input
// from the display, and events posted by any thread, wake the loop through
// its descriptors) and no timer is due. Both are known from the loop's last
// round: its descriptors and the time until its earliest timer, which a
// thread of the process watches, so that a call reads one flag. Within the
// last millisecond before a timer is due, and after a round that handled
// anything (handlers may have started timers), every call runs a round.
// Where the loop cannot be seen that way (not GLib's default context, not
// the main thread, no watch thread), every call runs a round.
//
// Meant for a computation that between two calls does not use the window
// toolkit itself (a table run only computes): a timer that such code
// started would not be seen before the loop's next round. Input, events
// posted by other threads and timers started by the handlers that the pump
// runs are all seen; one posted by another thread once the watch has
// noticed the loop's wake-up, which takes a thread's wake-up time.
class MessagePump {
public:
    MessagePump();
    ~MessagePump();
    MessagePump(const MessagePump&) = delete;
    MessagePump& operator=(const MessagePump&) = delete;

    void ProcessPending();

    // Rounds of the message loop run so far.
    long rounds() const { return rounds_; }

private:
    void Round();

    bool seeing_ = false;  // the loop can be seen (GLib's default context, main thread, watch running)
    bool quiet_ = false;   // the last round handled nothing, showed the whole loop, and no timer is near
    std::vector<pollfd> picture_;
    long rounds_ = 0;
};

}  // namespace gaunt::platform
