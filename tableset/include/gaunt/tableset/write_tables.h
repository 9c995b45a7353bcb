#pragma once
// Writing a table set, or the part of it a request names: the coefficient
// file of one (N, n), the position files of N, or every file of N.
//
// Before anything is written the request is checked as a whole: the orders
// (OrderOutOfRange), the folder (made when only it is missing, as mkdir
// would; FolderUnusable when its parent is missing too, or it is no
// folder), the files present already
// (TableFilesPresent, unless they are to be skipped) and the free space of
// the folder against the space the files to write take on its disk, in
// whole blocks (NotEnoughSpace; the rule of free_space.h).
// Then the files are written on every core the run control allows, each one
// complete under its final name or not at all.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset {

enum class FileKinds { CoefficientFiles, PositionFiles, Both };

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
    // under its final name is complete.
    bool skipExisting = false;
};

struct WriteReport {
    std::vector<std::filesystem::path> written;  // in the order n = 1 .. N, coefficient file first
    std::vector<std::filesystem::path> skipped;  // present already
    bool stopped = false;                        // a stop request ended the run before every file was written
};

// Throws the errors above before writing, and TableFileFailed when a file
// cannot be written (the files finished before it stay). A file counts as
// written once it is complete under its name; the run flushes the folder
// once at its end (FolderUnusable when that fails).
WriteReport WriteTables(const WriteRequest& request, const RunControl& control = {});

}  // namespace gaunt::tableset
