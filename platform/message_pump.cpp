#include <gaunt/platform/message_pump.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>
#include <algorithm>
#include <memory>
#include <optional>

#include "glib_loop.h"
#include "tick_wait.h"
#include "wake_watch.h"

namespace gaunt::platform {

void ProcessMessages() { QCoreApplication::processEvents(); }

void WaitWithMessages(std::int32_t ms) {
    const std::uint32_t t0 = TickCount32();
    std::uint32_t t;
    do {
        t = TickCount32();
        ProcessMessages();
    } while (!TicksElapsed(t0, t, ms));
}

namespace {

// Qt runs the main thread's messages through GLib's default main context
// when its dispatcher is GLib's (the platforms' own dispatchers derive from it).
bool LoopIsGlibDefaultContext() {
    const QCoreApplication* application = QCoreApplication::instance();
    const QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    return application != nullptr && dispatcher != nullptr && QThread::currentThread() == application->thread() &&
           dispatcher->inherits("QEventDispatcherGlib") && GlibLoopAvailable();
}

bool SameDescriptors(const std::vector<pollfd>& a, const std::vector<pollfd>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const pollfd& x, const pollfd& y) { return x.fd == y.fd && x.events == y.events; });
}

// The one watch over the loop, started by the first pump and kept for the
// life of the process (starting a thread for every table run would cost
// more than the run's rounds). Between pumps it watches nothing.
class LoopWatch {
public:
    using Clock = WakeWatch::Clock;

    // Nullptr when no thread can be started.
    static LoopWatch* Instance() {
        static const std::unique_ptr<LoopWatch> watch = Start();
        return watch.get();
    }

    bool Raised() const { return watch_.Raised(); }

    // The raise may have been the time coming, which the watch then forgets:
    // the next Watch() hands everything over again.
    void Acknowledge() {
        watch_.Acknowledge();
        handedOver_ = false;
    }

    // Hands the loop's descriptors and the time of its timer to the watch
    // thread, unless it has them already.
    void Watch(const std::vector<pollfd>& fds, std::optional<Clock::time_point> deadline) {
        if (handedOver_ && deadline == deadline_ && SameDescriptors(fds, fds_)) return;
        fds_ = fds;
        deadline_ = deadline;
        handedOver_ = true;
        watch_.Watch(fds_, deadline_);
    }

private:
    static std::unique_ptr<LoopWatch> Start() {
        try {
            return std::make_unique<LoopWatch>();
        } catch (...) { return nullptr; }
    }

    WakeWatch watch_;
    std::vector<pollfd> fds_;
    std::optional<Clock::time_point> deadline_;
    bool handedOver_ = false;
};

}  // namespace

MessagePump::MessagePump() : seeing_(LoopIsGlibDefaultContext() && LoopWatch::Instance() != nullptr) {}

MessagePump::~MessagePump() {
    if (seeing_) LoopWatch::Instance()->Watch({}, std::nullopt);
}

void MessagePump::ProcessPending() {
    if (seeing_ && quiet_ && !LoopWatch::Instance()->Raised()) return;  // nothing is pending
    Round();
}

void MessagePump::Round() {
    ++rounds_;
    const auto start = LoopWatch::Clock::now();
    QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance();
    const bool handled = dispatcher != nullptr && dispatcher->processEvents(QEventLoop::AllEvents);
    if (!seeing_) return;

    LoopWatch& watch = *LoopWatch::Instance();
    if (watch.Raised()) watch.Acknowledge();
    int timeoutMs = -1;
    const bool whole = GlibLoopPicture(picture_, timeoutMs);
    // A timer's time comes in whole milliseconds, rounded up: one millisecond
    // earlier it may be due already, and from then on every call runs a round.
    const bool timerNear = timeoutMs == 0 || timeoutMs == 1;
    quiet_ = whole && !handled && !timerNear;
    if (!quiet_) return;
    std::optional<LoopWatch::Clock::time_point> timerWindow;
    if (timeoutMs > 1) timerWindow = start + std::chrono::milliseconds(timeoutMs - 1);
    watch.Watch(picture_, timerWindow);
}

}  // namespace gaunt::platform
