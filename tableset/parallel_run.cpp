#include "parallel_run.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <numeric>
#include <thread>

namespace tableset::detail {

Progress RunState::Snapshot() const noexcept {
    Progress progress;
    progress.groupsDone = std::min(groupsDone_.load(std::memory_order_relaxed), groupsTotal_);
    progress.groupsTotal = groupsTotal_;
    progress.filesDone = filesDone_.load(std::memory_order_relaxed);
    progress.filesTotal = filesTotal_;
    return progress;
}

unsigned ThreadCount(const RunControl& control) {
    if (control.threads > 0) return control.threads;
    return std::max(1u, std::thread::hardware_concurrency());
}

namespace {

// How often the caller's thread looks at the stop request and the progress.
constexpr std::chrono::milliseconds PollInterval{100};

// Lets the workers end early when the caller's thread leaves RunTasks by an
// exception of its own callbacks.
struct StopOnUnwind {
    RunState& state;
    bool armed = true;
    ~StopOnUnwind() {
        if (armed) state.Stop();
    }
};

}  // namespace

bool RunTasks(std::vector<Task>& tasks, RunState& state, const RunControl& control,
              const std::function<void(std::size_t)>& onFinished) {
    const std::size_t count = tasks.size();
    std::vector<std::size_t> order(count);
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tasks[a].weight > tasks[b].weight; });

    const unsigned threads = ThreadCount(control);
    const unsigned workerCount = static_cast<unsigned>(std::min<std::size_t>(threads, count));
    const unsigned threadsPerTask = count == 0 ? 1 : std::max(1u, static_cast<unsigned>(threads / count));

    if (control.stopRequested && control.stopRequested()) state.Stop();

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<char> finished(count, 0);
    unsigned active = workerCount;
    std::exception_ptr failure;
    std::atomic<std::size_t> next{0};

    const auto work = [&] {
        for (std::size_t k = next.fetch_add(1); k < count; k = next.fetch_add(1)) {
            const std::size_t i = order[k];
            if (!state.Stopping()) {
                try {
                    tasks[i].run(state, threadsPerTask);
                } catch (...) {
                    const std::lock_guard lock(mutex);
                    if (!failure) failure = std::current_exception();
                    state.Stop();
                }
            }
            const std::lock_guard lock(mutex);
            finished[i] = 1;
            changed.notify_all();
        }
        const std::lock_guard lock(mutex);
        --active;
        changed.notify_all();
    };

    {
        // Declared last among the shared objects, so that on any exit the
        // workers are joined while everything they use still exists.
        std::vector<std::jthread> workers;
        StopOnUnwind stopOnUnwind{state};
        for (unsigned t = 0; t < workerCount; ++t) workers.emplace_back(work);

        std::size_t delivered = 0;
        std::unique_lock lock(mutex);
        for (;;) {
            changed.wait_for(lock, PollInterval,
                             [&] { return active == 0 || (delivered < count && finished[delivered]); });
            while (delivered < count && finished[delivered]) {
                lock.unlock();
                if (onFinished) onFinished(delivered);
                lock.lock();
                ++delivered;
            }
            if (active == 0) break;
            lock.unlock();
            if (control.stopRequested && !state.Stopping() && control.stopRequested()) state.Stop();
            if (control.progress) control.progress(state.Snapshot());
            lock.lock();
        }
        lock.unlock();
        stopOnUnwind.armed = false;
    }
    if (failure) std::rethrow_exception(failure);
    if (control.progress) control.progress(state.Snapshot());
    return state.Stopping();
}

}  // namespace tableset::detail
