#pragma once
// Who does which file of the set: rank 0 hands out the next file, largest
// first, to whichever rank asks for work, so that a slow node never holds
// the set up; rank 0 does files of its own meanwhile, on a thread beside the
// one that answers the others (within a millisecond: a rank waiting for its
// next file wastes its cores). Every file is done
// by exactly one rank, through the table-set library; this is all the MPI
// there is.
//
// Any failure, a signal on any rank, or a stop on rank 0 ends the run: rank
// 0 stops handing out files and tells the busy ranks to stop, which remove
// their files in progress (as every stopped run of the library does) and
// report back; then every rank leaves with the same exit status.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "file_work.h"

namespace gaunt::mpi {

// How the run ended: every file done, or the first failure or stop.
struct Ending {
    Outcome outcome = Outcome::Done;
    int rank = 0;         // of the failure or stop
    std::string file;     // the file it was doing (none for a stop between files)
    std::string message;  // a failure's message
    int signal = 0;       // the signal of a stop
    std::size_t filesDone = 0;
};

// Rank 0's part. `order` is every file of the set in the order of hand-out,
// `toDo` the indices of those to do in it, in that order. `control` gives
// the threads and the progress of the whole run (counted in bytes of
// finished files); `ownSignal` tells of a signal to this process. `onDone`
// hears of each file done, with what it printed.
Ending LeadRun(const Job& job, const std::vector<tableset::SetFile>& order, const std::vector<std::int32_t>& toDo,
               const tableset::RunControl& control, const std::function<int()>& ownSignal,
               const std::function<void(std::int32_t file, const FileResult&)>& onDone);

// Every other rank: asks rank 0 for files and does them until told that
// there are no more.
void FollowRun(const Job& job, const std::vector<tableset::SetFile>& order, const tableset::RunControl& control,
               const std::function<int()>& ownSignal);

}  // namespace gaunt::mpi
