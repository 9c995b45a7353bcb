#pragma once
// The one pool of worker threads of the libraries: jobs numbered 0..count-1,
// taken in turn by a few threads, the caller's among them. Whatever a job
// computes must not depend on the thread that runs it, so that a result of
// many cores is the bytes of one.
#include <cstddef>
#include <functional>

namespace gaunt::platform {

// How many threads to run `jobs` jobs on: `asked`, or one per core for 0,
// never more than the jobs and never fewer than one.
unsigned ThreadsFor(unsigned asked, std::size_t jobs);

// Runs job(i) for i = 0..count-1 on `threads` threads (the caller's thread
// and threads - 1 more; 0 counts as 1), each taking the lowest index not yet
// taken, so jobs start in the order of their indices. `stop`, when given, is
// asked before each job; once it says true no further job starts. The first
// exception a job throws also ends the starting of jobs, and is rethrown
// once every thread has ended. Returns whether every job ran.
// `whileWaiting`, when given, is called on the caller's thread every few
// milliseconds once its own share is done, until the other threads end: a
// caller whose stop request may only be asked on its own thread keeps
// asking it. An exception it throws counts as a job's.
bool RunParallel(std::size_t count, unsigned threads, const std::function<void(std::size_t)>& job,
                 const std::function<bool()>& stop = {}, const std::function<void()>& whileWaiting = {});

}  // namespace gaunt::platform
