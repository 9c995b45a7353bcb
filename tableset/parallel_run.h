#pragma once
// Running the files of a set on several cores. Each file is a task of its
// own; tasks run on worker threads, largest first, while the caller's thread
// asks whether to stop, reports progress and hears of finished tasks in the
// order of the list. What a task produces does not depend on the thread
// that runs it, so a set written on many cores is byte for byte the set of
// one.
//
// A task may end in a step that waits on the disk rather than on a core:
// flushing its complete file and naming it. Such steps run on a few
// publishing threads of their own, several at once, so that the worker goes
// on with the next file meanwhile and the waits of several files overlap
// (the file system then commits them together).
#include <atomic>
#include <cstdint>
#include <functional>
#include <vector>

#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset::detail {

// What the workers of one run share: the stop flag and the tally of work.
class RunState {
public:
    RunState(std::int64_t groupsTotal, std::int32_t filesTotal) : groupsTotal_(groupsTotal), filesTotal_(filesTotal) {}

    bool Stopping() const noexcept { return stop_.load(std::memory_order_relaxed); }
    void Stop() noexcept { stop_.store(true, std::memory_order_relaxed); }

    void GroupsDone(std::int64_t count) noexcept { groupsDone_.fetch_add(count, std::memory_order_relaxed); }
    void FileDone() noexcept { filesDone_.fetch_add(1, std::memory_order_relaxed); }
    Progress Snapshot() const noexcept;

private:
    std::atomic<bool> stop_{false};
    std::atomic<std::int64_t> groupsDone_{0};
    std::atomic<std::int32_t> filesDone_{0};
    std::int64_t groupsTotal_;
    std::int32_t filesTotal_;
};

// Counts the groups of one file and hands them to the run's tally in
// batches, so that workers seldom touch the shared counter.
class GroupTally {
public:
    explicit GroupTally(RunState& state) : state_(state) {}
    ~GroupTally() { Flush(); }
    GroupTally(const GroupTally&) = delete;
    GroupTally& operator=(const GroupTally&) = delete;

    // Before each group of a file: true when the run stops, otherwise the
    // group counts as done.
    bool StopBeforeGroup() noexcept {
        if (state_.Stopping()) return true;
        Add();
        return false;
    }

    void Add(std::int64_t groups = 1) noexcept {
        pending_ += groups;
        if (pending_ >= 256) Flush();
    }
    void Flush() noexcept {
        state_.GroupsDone(pending_);
        pending_ = 0;
    }

private:
    RunState& state_;
    std::int64_t pending_ = 0;
};

// The last step of a task, run on a publishing thread. A step that has not
// started when the run stops is dropped unrun: destroying it must undo what
// the task did (an unpublished file vanishes with its owner).
using PublishingStep = std::function<void()>;

struct Task {
    // Tasks of larger weight start first: the larger files, so that no core
    // idles while one large file is still at its beginning.
    std::uint64_t weight = 0;
    // `threads` is how many threads the task may use for itself: more than
    // one only when there are fewer tasks than threads. Returns the task's
    // publishing step, or nothing when none remains.
    std::function<PublishingStep(RunState&, unsigned threads)> run;
};

// How many publishing steps run at once: enough for the file system to
// commit several files' flushes together, few enough to stay threads that
// mostly wait.
constexpr unsigned PublishingThreads = 4;

// Runs every task, unless the run stops first: a stop request makes tasks
// not yet started be skipped, and publishing steps not yet started be
// dropped. `onFinished(i)` runs on the caller's thread for task i once it,
// its publishing step, and every task before it in the list have ended (run
// or skipped). The first exception of a task or of a publishing step stops
// the run; it is rethrown once every thread has ended. Returns whether the
// run was stopped.
bool RunTasks(std::vector<Task>& tasks, RunState& state, const RunControl& control,
              const std::function<void(std::size_t)>& onFinished = {});

}  // namespace gaunt::tableset::detail
