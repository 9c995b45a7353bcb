#include "parallel_run.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <numeric>
#include <thread>

#include <gaunt/platform/run_parallel.h>

namespace gaunt::tableset::detail {

Progress RunState::Snapshot() const noexcept {
    Progress progress;
    progress.groupsDone = std::min(groupsDone_.load(std::memory_order_relaxed), groupsTotal_);
    progress.groupsTotal = groupsTotal_;
    progress.filesDone = filesDone_.load(std::memory_order_relaxed);
    progress.filesTotal = filesTotal_;
    return progress;
}

namespace {

// How often the caller's thread asks about a stop and tells the progress. A
// stop is asked for often: a set of small tables may take less than a tenth
// of a second, and a stop request (Ctrl-C) should still reach it.
constexpr std::chrono::milliseconds StopPollInterval{20};
constexpr std::chrono::milliseconds ProgressInterval{100};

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

    // The threads `control` asks for (one per core for 0).
    const unsigned threads = platform::ThreadsFor(control.threads, SIZE_MAX);
    const unsigned workerCount = static_cast<unsigned>(std::min<std::size_t>(threads, count));
    const unsigned publisherCount = static_cast<unsigned>(std::min<std::size_t>(PublishingThreads, count));
    const unsigned threadsPerTask = count == 0 ? 1 : std::max(1u, static_cast<unsigned>(threads / count));

    if (control.stopRequested && control.stopRequested()) state.Stop();

    struct Handed {
        std::size_t task;
        PublishingStep step;
    };
    std::mutex mutex;
    std::condition_variable changed;  // for the caller's thread
    std::condition_variable handed;   // for the publishing threads
    std::vector<char> finished(count, 0);
    std::deque<Handed> toPublish;
    unsigned active = count > 0 ? 1 : 0;  // the pool of workers, until its last task has ended
    unsigned publishing = publisherCount;
    std::exception_ptr failure;

    const auto fail = [&](std::exception_ptr error) {
        const std::lock_guard lock(mutex);
        if (!failure) failure = error;
        state.Stop();
    };
    // One task on a worker of the pool; its failure stops the run, and a
    // task skipped by a stop counts as finished like one that ran.
    const auto work = [&](std::size_t k) {
        const std::size_t i = order[k];
        PublishingStep step;
        if (!state.Stopping()) {
            try {
                step = tasks[i].run(state, threadsPerTask);
            } catch (...) { fail(std::current_exception()); }
        }
        const std::lock_guard lock(mutex);
        if (step) {
            toPublish.push_back({i, std::move(step)});
            handed.notify_one();
        } else {
            finished[i] = 1;
            changed.notify_all();
        }
    };
    const auto workers = [&] {
        platform::RunParallel(count, workerCount, work);
        const std::lock_guard lock(mutex);
        active = 0;
        changed.notify_all();
        handed.notify_all();
    };
    const auto publish = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            handed.wait(lock, [&] { return !toPublish.empty() || active == 0; });
            if (toPublish.empty()) break;  // and no worker is left to hand anything
            Handed next = std::move(toPublish.front());
            toPublish.pop_front();
            lock.unlock();
            if (!state.Stopping()) {
                try {
                    next.step();
                } catch (...) { fail(std::current_exception()); }
            }
            next.step = nullptr;  // a step dropped unrun undoes its task here
            lock.lock();
            finished[next.task] = 1;
            changed.notify_all();
        }
        --publishing;
        changed.notify_all();
    };

    {
        // Declared last among the shared objects, so that on any exit the
        // threads are joined while everything they use still exists.
        std::vector<std::jthread> threadsOfRun;
        StopOnUnwind stopOnUnwind{state};
        if (count > 0) threadsOfRun.emplace_back(workers);
        for (unsigned t = 0; t < publisherCount; ++t) threadsOfRun.emplace_back(publish);

        std::size_t delivered = 0;
        auto nextProgress = std::chrono::steady_clock::now() + ProgressInterval;
        std::unique_lock lock(mutex);
        const auto ended = [&] { return active == 0 && publishing == 0; };
        for (;;) {
            changed.wait_for(lock, StopPollInterval,
                             [&] { return ended() || (delivered < count && finished[delivered]); });
            while (delivered < count && finished[delivered]) {
                lock.unlock();
                if (onFinished) onFinished(delivered);
                lock.lock();
                ++delivered;
            }
            if (ended()) break;
            lock.unlock();
            if (control.stopRequested && !state.Stopping() && control.stopRequested()) state.Stop();
            if (control.progress && std::chrono::steady_clock::now() >= nextProgress) {
                control.progress(state.Snapshot());
                nextProgress = std::chrono::steady_clock::now() + ProgressInterval;
            }
            lock.lock();
        }
        lock.unlock();
        stopOnUnwind.armed = false;
    }
    if (failure) std::rethrow_exception(failure);
    if (control.progress) control.progress(state.Snapshot());
    return state.Stopping();
}

}  // namespace gaunt::tableset::detail
