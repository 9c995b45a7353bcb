#pragma once
// Writing a table set, or the part of it a request names: the coefficient
// file of one (N, n), the position files of N, or every file of N.
//
// Before anything is written the request is checked as a whole: the orders
// (OrderOutOfRange), the folder (made when only it is missing, as mkdir
// would; FolderUnusable when its parent is missing too, or it is no
// folder), the files present already (TableFilesPresent, unless they are to
// be skipped; those to be skipped must be of the set the run writes,
// PresentFileUnfit) and the free space of the folder against the space the
// files to write take on its disk, in whole blocks (NotEnoughSpace; the rule
// of free_space.h).
// Then the files are written on every core the run control allows, each one
// complete under its final name or not at all. The folder is opened once,
// and every file is checked, created and named in the folder opened then:
// a rename of the folder or a symbolic link put in place of its path during
// the run cannot split the set.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <gaunt/tableset/set_plan.h>
#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset {

struct WriteRequest {
    std::int32_t N = 0;
    // One split value n (1 <= n <= N), or every n = 1 .. N.
    std::optional<std::int32_t> n;
    FileKinds files = FileKinds::Both;
    // Position files are the same for both arithmetics.
    Arithmetic arithmetic = Arithmetic::Recursion;
    std::filesystem::path folder = ".";
    // Leave files present alone and write only the missing ones: a set
    // interrupted before resumes where it stopped, since every file present
    // under its final name is complete. A file present is kept only when it
    // is of this set: its size is right and its first records are those the
    // run would write (the run's arithmetic, the position layout).
    bool skipExisting = false;
    // Only those of the files named above that belong to shard K of M of
    // the whole set (set_plan.h): every check, the free space included,
    // then concerns these files alone.
    std::optional<Shard> shard;
};

struct WriteReport {
    std::vector<std::filesystem::path> written;  // in the order n = 1 .. N, coefficient file first
    std::vector<std::filesystem::path> skipped;  // present already
    bool stopped = false;                        // a stop request ended the run before every file was written
};

// The files a request would write, once it has passed every check above;
// throws what WriteTables throws before writing (ShardOutOfRange too), and
// writes nothing. For a driver that shares the files among processes.
struct WritePlan {
    std::vector<SetFile> toWrite;                // in the order n = 1 .. N, coefficient file first
    std::vector<std::filesystem::path> skipped;  // present already
};
WritePlan PlanWrite(const WriteRequest& request);

// Throws the errors above before writing, and TableFileFailed when a file
// cannot be written (the files finished before it stay). A file counts as
// written once it is complete under its name; the run flushes the folder
// once at its end (FolderUnusable when that fails).
WriteReport WriteTables(const WriteRequest& request, const RunControl& control = {});

}  // namespace gaunt::tableset
