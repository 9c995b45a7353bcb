#include "hand_out.h"

#include <mpi.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <optional>
#include <cstring>
#include <deque>
#include <thread>

namespace gaunt::mpi {

namespace {

// Rank 0 to a rank: a file's index in the order of hand-out, or one of these.
constexpr std::int32_t NoMoreFiles = -1;
constexpr std::int32_t StopNow = -2;
// A rank to rank 0: a result, or (with this index) the first call for work.
constexpr std::int32_t FirstCall = -1;

constexpr int ToRank = 1;    // tag of rank 0's messages
constexpr int ToLeader = 2;  // tag of the ranks' results

void Tell(int rank, std::int32_t word) { MPI_Send(&word, 1, MPI_INT32_T, rank, ToRank, MPI_COMM_WORLD); }

// A result: the file's index, the outcome, then the lines.
void SendResult(std::int32_t file, const FileResult& result) {
    std::string message(8, '\0');
    const auto outcome = static_cast<std::int32_t>(result.outcome);
    std::memcpy(message.data(), &file, 4);
    std::memcpy(message.data() + 4, &outcome, 4);
    message += result.lines;
    MPI_Send(message.data(), static_cast<int>(message.size()), MPI_CHAR, 0, ToLeader, MPI_COMM_WORLD);
}

struct Received {
    int rank;
    std::int32_t file;
    FileResult result;
};

std::optional<Received> TakeResult() {
    int waiting = 0;
    MPI_Status status;
    MPI_Iprobe(MPI_ANY_SOURCE, ToLeader, MPI_COMM_WORLD, &waiting, &status);
    if (!waiting) return std::nullopt;
    int size = 0;
    MPI_Get_count(&status, MPI_CHAR, &size);
    std::string message(static_cast<std::size_t>(size), '\0');
    MPI_Recv(message.data(), size, MPI_CHAR, status.MPI_SOURCE, ToLeader, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    Received received{status.MPI_SOURCE, 0, {}};
    std::int32_t outcome = 0;
    std::memcpy(&received.file, message.data(), 4);
    std::memcpy(&outcome, message.data() + 4, 4);
    received.result = {static_cast<Outcome>(outcome), message.substr(8)};
    return received;
}

}  // namespace

Ending LeadRun(const Job& job, const std::vector<tableset::SetFile>& order, const std::vector<std::int32_t>& toDo,
               const tableset::RunControl& control, const std::function<int()>& ownSignal,
               const std::function<void(std::int32_t file, const FileResult&)>& onDone) {
    int ranks = 1;
    MPI_Comm_size(MPI_COMM_WORLD, &ranks);
    std::deque<std::int32_t> next(toDo.begin(), toDo.end());
    std::vector<std::int32_t> busyWith(static_cast<std::size_t>(ranks), NoMoreFiles);  // per rank
    int stillOut = ranks - 1;  // ranks not yet told that there is no more
    bool stopping = false;     // no more files handed out
    Ending ending;

    std::uint64_t bytesTotal = 0, bytesDone = 0;
    for (const std::int32_t file : toDo) bytesTotal += order[static_cast<std::size_t>(file)].bytes;
    const auto progress = [&] {
        if (control.progress)
            control.progress({static_cast<std::int64_t>(bytesDone), static_cast<std::int64_t>(bytesTotal),
                              static_cast<std::int32_t>(ending.filesDone), static_cast<std::int32_t>(toDo.size())});
    };
    const auto end = [&](Outcome outcome, int rank, std::int32_t file, std::string message, int signal) {
        if (stopping) return;
        stopping = true;
        ending.outcome = outcome;
        ending.rank = rank;
        ending.file = file >= 0 ? order[static_cast<std::size_t>(file)].name : std::string();
        ending.message = std::move(message);
        ending.signal = signal;
        for (int r = 1; r < ranks; ++r)
            if (busyWith[static_cast<std::size_t>(r)] != NoMoreFiles) Tell(r, StopNow);
    };
    const auto finished = [&](int rank, std::int32_t file, const FileResult& result) {
        busyWith[static_cast<std::size_t>(rank)] = NoMoreFiles;
        if (result.outcome == Outcome::Done) {
            bytesDone += order[static_cast<std::size_t>(file)].bytes;
            ++ending.filesDone;
            onDone(file, result);
            progress();
        } else if (result.outcome == Outcome::Failed) {
            end(Outcome::Failed, rank, file, result.lines, 0);
        } else if (!result.lines.empty()) {
            // Stopped by a signal of its own (its number is the text); a
            // rank stopped by rank 0 says nothing.
            end(Outcome::Stopped, rank, file, {}, std::atoi(result.lines.c_str()));
        }
    };
    // Answers every rank that has reported; never waits.
    const auto serve = [&] {
        if (const int signal = ownSignal(); signal != 0) end(Outcome::Stopped, 0, busyWith[0], {}, signal);
        while (const std::optional<Received> received = TakeResult()) {
            if (received->file != FirstCall) finished(received->rank, received->file, received->result);
            const auto r = static_cast<std::size_t>(received->rank);
            if (!stopping && !next.empty()) {
                busyWith[r] = next.front();
                next.pop_front();
                Tell(received->rank, busyWith[r]);
            } else {
                Tell(received->rank, NoMoreFiles);
                --stillOut;
            }
        }
    };

    // Rank 0's own files run on a thread of their own, so that this thread,
    // the only one speaking MPI, answers the others within a millisecond.
    std::atomic<bool> stopOwn{false};
    tableset::RunControl own = control;
    own.stopRequested = [&] { return stopOwn.load(); };
    own.progress = {};
    std::atomic<bool> workerDone{false};
    FileResult ownResult;
    std::optional<std::jthread> worker;  // last: joined before what it uses goes
    for (;;) {
        serve();
        if (stopping) stopOwn = true;
        if (worker && workerDone) {
            worker.reset();  // joins
            // A stop of rank 0's own file is the run's ending, told already.
            if (ownResult.outcome != Outcome::Stopped) finished(0, busyWith[0], ownResult);
            busyWith[0] = NoMoreFiles;
        }
        if (!worker && !stopping && !next.empty()) {
            busyWith[0] = next.front();
            next.pop_front();
            workerDone = false;
            worker.emplace([&, file = busyWith[0]] {
                ownResult = DoFile(job, order[static_cast<std::size_t>(file)], own);
                workerDone = true;
            });
            continue;
        }
        if (!worker && stillOut == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    progress();
    return ending;
}

void FollowRun(const Job& job, const std::vector<tableset::SetFile>& order, const tableset::RunControl& control,
               const std::function<int()>& ownSignal) {
    bool stopNow = false;
    tableset::RunControl own = control;
    own.stopRequested = [&] {
        if (ownSignal() != 0) return true;
        int waiting = 0;
        MPI_Iprobe(0, ToRank, MPI_COMM_WORLD, &waiting, MPI_STATUS_IGNORE);
        if (waiting) {
            // Rank 0 never sends a file to a busy rank: this is its stop.
            std::int32_t word = 0;
            MPI_Recv(&word, 1, MPI_INT32_T, 0, ToRank, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
            stopNow = true;
        }
        return stopNow;
    };
    own.progress = {};
    SendResult(FirstCall, {});
    for (;;) {
        std::int32_t word = 0;
        MPI_Recv(&word, 1, MPI_INT32_T, 0, ToRank, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        if (word == StopNow) continue;  // sent while this rank finished its file
        if (word == NoMoreFiles) break;
        stopNow = false;
        FileResult result = DoFile(job, order[static_cast<std::size_t>(word)], own);
        if (result.outcome == Outcome::Stopped && ownSignal() != 0) result.lines = std::to_string(ownSignal());
        SendResult(word, result);
    }
}

}  // namespace gaunt::mpi
