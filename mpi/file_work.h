#pragma once
// What one rank of gaunt-tables-mpi does with one file of the set: the
// table-set library's writer or check for that file alone, on the rank's own
// threads, and what came of it in a form rank 0 can print. The files to do
// and their order come from the library's plan, on rank 0.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gaunt/tableset/set_plan.h>
#include <gaunt/tableset/table_set.h>

namespace gaunt::mpi {

// The command every rank runs, read from the same command line.
struct Job {
    bool verify = false;  // verify N, else all N
    std::int32_t N = 0;
    tableset::Arithmetic arithmetic = tableset::Arithmetic::Recursion;
    std::filesystem::path folder = ".";
    bool skipExisting = false;
    unsigned threads = 0;  // per rank; 0: one per core
    bool quiet = false;    // rank 0 prints neither progress nor the closing summary
};

// On rank 0 only: the files the job has to do, in the order of hand-out
// (largest first), after the library's checks of the whole request; throws
// its refusals (orders, folder, files present, free space).
struct FilesToDo {
    std::vector<tableset::SetFile> files;
    std::size_t skipped = 0;  // present already, left alone (--skip-existing)
};
FilesToDo PlanJob(const Job& job);

enum class Outcome : std::int32_t { Done = 0, Failed = 1, Stopped = 2 };

// What a rank sends back for one file. `lines` are what rank 0 prints for
// it, each prefixed by the stream: 'O' standard output, 'E' standard error.
// A failure carries the library's message, naming the file and the reason.
struct FileResult {
    Outcome outcome = Outcome::Done;
    std::string lines;
};

// Writes or checks `file`; `control` stops it (a signal, or rank 0 ending
// the run). Never throws: a failure is an outcome.
FileResult DoFile(const Job& job, const tableset::SetFile& file, const tableset::RunControl& control);

}  // namespace gaunt::mpi
