// The pool of worker threads: every job runs once, on as many threads as
// asked; a stop or a failure ends the starting of jobs, and the first
// failure comes back to the caller.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gaunt/platform/run_parallel.h>

namespace {

using gaunt::platform::RunParallel;
using gaunt::platform::ThreadsFor;

TEST(RunParallel, RunsEveryJobOnceOnTheThreadsAsked) {
    for (const unsigned threads : {0u, 1u, 3u, 8u}) {
        std::vector<std::atomic<int>> runs(1000);
        std::mutex mutex;
        std::set<std::thread::id> seen;
        EXPECT_TRUE(RunParallel(runs.size(), threads, [&](std::size_t i) {
            ++runs[i];
            const std::lock_guard lock(mutex);
            seen.insert(std::this_thread::get_id());
        }));
        for (const auto& r : runs) ASSERT_EQ(r.load(), 1);
        EXPECT_LE(seen.size(), std::max(threads, 1u));
        if (threads <= 1) { EXPECT_EQ(seen, std::set{std::this_thread::get_id()}); }
    }
    EXPECT_TRUE(RunParallel(0, 4, [](std::size_t) { FAIL() << "no job to run"; }));
}

TEST(RunParallel, AStopEndsTheStartingOfJobs) {
    std::atomic<int> ran{0};
    const bool complete = RunParallel(
        100, 2, [&](std::size_t) { ++ran; }, [&] { return ran.load() >= 10; });
    EXPECT_FALSE(complete);
    EXPECT_GE(ran.load(), 10);
    EXPECT_LE(ran.load(), 11);  // the other thread may have started one more meanwhile
}

TEST(RunParallel, TheFirstFailureComesBackOnceEveryThreadHasEnded) {
    std::atomic<int> running{0}, started{0};
    try {
        RunParallel(1000, 4, [&](std::size_t i) {
            ++started;
            ++running;
            if (i == 5) {
                --running;
                throw std::runtime_error("job 5 failed");
            }
            std::this_thread::sleep_for(std::chrono::microseconds(100));
            --running;
        });
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) { EXPECT_STREQ(error.what(), "job 5 failed"); }
    EXPECT_EQ(running.load(), 0);
    EXPECT_LT(started.load(), 1000);
}

// A caller whose stop request may only be asked on its own thread keeps
// asking it while the other threads finish, and its refusal ends the run.
TEST(RunParallel, TheCallerKeepsWaitingWorkWhileTheOthersFinish) {
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<bool> slowDone{false};
    std::atomic<int> started{0}, waits{0}, waitsOffTheCaller{0};
    // Each job waits for the other to start, so each thread has one; the
    // other thread's is slow.
    const auto job = [&](std::size_t) {
        ++started;
        for (int spin = 0; started.load() < 2 && spin < 1000; ++spin)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (std::this_thread::get_id() != caller) {
            std::this_thread::sleep_for(std::chrono::milliseconds(60));
            slowDone = true;
        }
    };
    const auto waiting = [&] {
        ++waits;
        if (std::this_thread::get_id() != caller) ++waitsOffTheCaller;
    };
    EXPECT_TRUE(RunParallel(2, 2, job, {}, waiting));
    EXPECT_TRUE(slowDone.load());
    EXPECT_GT(waits.load(), 0);
    EXPECT_EQ(waitsOffTheCaller.load(), 0);

    slowDone = false;
    started = 0;
    const auto stopOnWait = [] { throw std::runtime_error("stopped while waiting"); };
    try {
        RunParallel(2, 2, job, {}, stopOnWait);
        FAIL() << "no exception";
    } catch (const std::runtime_error& error) { EXPECT_STREQ(error.what(), "stopped while waiting"); }
    EXPECT_TRUE(slowDone.load()) << "the other thread's job ends before the exception comes back";
}

TEST(RunParallel, ThreadsForAJobCount) {
    EXPECT_EQ(ThreadsFor(4, 2), 2u);
    EXPECT_EQ(ThreadsFor(4, 100), 4u);
    EXPECT_EQ(ThreadsFor(4, 0), 1u);
    EXPECT_EQ(ThreadsFor(0, 1000), std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace
