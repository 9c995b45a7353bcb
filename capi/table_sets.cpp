// Table sets for the C functions: writing a set through the table-set
// library, and reading one through the table reader. An opened set reads
// the pair of files of an n at its first look-up, so that opening a large
// set costs nothing and a damaged file is named when it is reached; the
// records of a whole file go straight into the caller's memory.
//
// A caller's gaunt_table_set* is a handle, never an address of ours: the
// open sets are kept in a table of handles (open_sets.h), each call finds
// its set there without a lock and holds it for the call's duration, and a
// close only removes the handle. So a handle closed by one thread while another reads,
// closed twice, or copied and closed (a Fortran assignment) can never make
// the library touch freed memory; its later use is refused by name.
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <vector>

#include "arithmetic.h"
#include "call_guard.h"
#include <gaunt/format/table_format.h>
#include "extended_values.h"
#include "gaunt_tables_reader.hpp"
#include "open_sets.h"
#include "stop_request.h"
#include <gaunt/tableset/folder_check.h>
#include <gaunt/tableset/table_set.h>
#include <gaunt/tableset/write_tables.h>

namespace fs = std::filesystem;
using gaunt_tables::TableReader;

static_assert(GAUNT_MAX_TABLE_N == TableReader::MaxN);
static_assert(GAUNT_MAX_TABLE_N == gaunt::tableset::MaxTableN);
static_assert(GAUNT_MAX_RECURSION_TABLE_N == gaunt::tableset::MaxRecursionN);

namespace gaunt::capi {

// An opened set: its folder and N, and the readers of the n used so far.
struct OpenSet {
    OpenSet(fs::path folderOfSet, int order)
        : folder(std::move(folderOfSet)),
          N(order),
          readers(static_cast<std::size_t>(order)),
          published(static_cast<std::size_t>(order)) {}

    const fs::path folder;
    const int N;
    std::mutex reading;                                      // one first reading at a time
    std::vector<std::unique_ptr<TableReader>> readers;       // of n at n - 1, filled under `reading`
    std::vector<std::atomic<const TableReader*>> published;  // the same, for look-ups without the lock
};

namespace {

std::string SetName(const OpenSet& set) {
    return "the table set of N = " + std::to_string(set.N) + " in " + set.folder.string();
}

void CheckSetOrder(int N) {
    if (N < 1 || N > GAUNT_MAX_TABLE_N)
        throw Refusal(N < 1 ? GAUNT_INVALID_ARGUMENT : GAUNT_DEGREE_TOO_LARGE,
                      "N = " + std::to_string(N) +
                          " is out of range: table sets have 1 <= N <= " + std::to_string(GAUNT_MAX_TABLE_N));
}

// Every file of the set must be there, and be a regular file (a FIFO or a
// device in a file's place is named for what it is); a set of another N
// (the usual slip) is named as such.
void CheckFilesPresent(const fs::path& folder, int N) {
    std::vector<fs::path> missing;
    for (int n = 1; n <= N; ++n)
        for (const std::string& name : {format::CoefficientFileName(N, n), format::PositionFileName(N, n)}) {
            std::error_code error;
            if (fs::exists(fs::status(folder / name, error)))
                gaunt_tables::RequireRegularFile(folder / name);
            else
                missing.push_back(folder / name);
        }
    if (missing.empty()) return;
    const std::string set = "the table set of N = " + std::to_string(N);
    if (missing.size() == static_cast<std::size_t>(2 * N))
        throw Refusal(GAUNT_IO_ERROR, folder.string() + " holds no file of " + set + " (" +
                                          format::CoefficientFileName(N, 1) + " ... " + format::PositionFileName(N, N) +
                                          ")");
    throw Refusal(GAUNT_IO_ERROR, missing.front().string() + ": no such file; " + set + " in " + folder.string() +
                                      " lacks " + std::to_string(missing.size()) + " of its " + std::to_string(2 * N) +
                                      " files");
}

// Refuses an n outside the set; `describe` names what was asked for.
template <class Describe>
void CheckSplit(const OpenSet& set, int n, Describe describe) {
    if (n < 1 || n > set.N)
        throw Refusal(GAUNT_INDEX_OUT_OF_RANGE,
                      describe() + " lies outside " + SetName(set) + ": n must lie in 1.." + std::to_string(set.N));
}

auto SplitText(int n) {
    return [n] { return "n = " + std::to_string(n); };
}

// The reader of n, reading its two files on first use.
template <class Describe>
const TableReader& ReaderOf(OpenSet& set, int n, Describe describe) {
    CheckSplit(set, n, describe);
    std::atomic<const TableReader*>& slot = set.published[static_cast<std::size_t>(n - 1)];
    if (const TableReader* reader = slot.load(std::memory_order_acquire)) return *reader;
    const std::lock_guard<std::mutex> lock(set.reading);
    if (const TableReader* reader = slot.load(std::memory_order_relaxed)) return *reader;
    auto reader = std::make_unique<TableReader>(set.N, n, set.folder / format::CoefficientFileName(set.N, n),
                                                set.folder / format::PositionFileName(set.N, n));
    slot.store(reader.get(), std::memory_order_release);
    return *(set.readers[static_cast<std::size_t>(n - 1)] = std::move(reader));
}

// The coefficient file of (N, n), read straight into the caller's slots: the
// 10-byte records land in the first 10/16 of the buffer and are then spread
// to their 16-byte slots from the last down, each record read before its
// slot is written (slot k begins at 16k, at or beyond the end of record k-1).
// So the file passes through no buffer of ours: a whole set read this way
// touches no more memory than the caller's arrays.
void ReadRecordsInto(const fs::path& file, int N, int n, std::size_t records, long double* values) {
    auto* bytes = reinterpret_cast<unsigned char*>(values);
    const std::uint64_t expected = std::uint64_t{records} * format::kExtendedRecordSize;
    gaunt_tables::ReadWholeFileInto(file, [&](std::uintmax_t size) -> void* {
        if (size != expected)
            throw gaunt_tables::TableFileError(
                file, "has " + std::to_string(size) + " bytes, the coefficient file of N = " + std::to_string(N) +
                          ", n = " + std::to_string(n) + " has " + std::to_string(expected));
        return bytes;
    });
    for (std::size_t k = records; k-- > 0;) StoreRecordInSlot(bytes + k * format::kExtendedRecordSize, values + k);
    // The reader's check of a zeroed or sparse file, on the records in their slots.
    gaunt_tables::CheckGroupStarts(
        file, N, n, [values](std::uint64_t k) { return reinterpret_cast<const unsigned char*>(values + k); });
}

}  // namespace
}  // namespace gaunt::capi

using namespace gaunt::capi;

extern "C" {

int gaunt_write_tables(int N, const char* folder, int arithmetic, gaunt_stop_callback stop, void* stop_data) {
    return Guarded([&] {
        gaunt::tableset::WriteRequest request;
        request.folder = RequirePointer(folder, "folder");
        request.N = N;
        request.files = gaunt::tableset::FileKinds::Both;
        request.arithmetic = ArithmeticOf(arithmetic);
        gaunt::tableset::RunControl control;
        control.stopRequested = StopRequestOf(stop, stop_data);
        const gaunt::tableset::WriteReport report = gaunt::tableset::WriteTables(request, control);
        if (report.stopped)
            throw Refusal(GAUNT_INTERRUPTED, "writing the table set of N = " + std::to_string(N) + " into " +
                                                 request.folder.string() + " was stopped on request; the " +
                                                 std::to_string(report.written.size()) + " files finished before stay");
    });
}

int gaunt_tables_open(const char* folder, int N, gaunt_table_set** set) {
    return Guarded([&] {
        RequirePointer(set, "set");
        const fs::path path = RequirePointer(folder, "folder");
        CheckSetOrder(N);
        gaunt::tableset::CheckSetFolder(path);
        CheckFilesPresent(path, N);
        *set = OpenSets::Instance().Add(std::make_shared<OpenSet>(path, N));
    });
}

int gaunt_tables_lookup(gaunt_table_set* set, int m, int n, int mu, int nu, int p, long double* value) {
    return Guarded([&] {
        RequirePointer(value, "value");
        const OpenSets::Held held = OpenSets::Instance().Find(RequirePointer(set, "set"));
        OpenSet& tables = *held;
        const TableReader& reader = ReaderOf(tables, n, [&] { return gaunt::format::IndicesText(m, n, mu, nu, p); });
        StoreValueInSlot(reader(m, n, mu, nu, p), value);
    });
}

int gaunt_tables_length(gaunt_table_set* set, int n, size_t* records) {
    return Guarded([&] {
        RequirePointer(records, "records");
        const OpenSets::Held held = OpenSets::Instance().Find(RequirePointer(set, "set"));
        OpenSet& tables = *held;
        CheckSplit(tables, n, SplitText(n));
        *records = static_cast<std::size_t>(gaunt::tableset::CoefficientRecordCount(tables.N, n));
    });
}

int gaunt_tables_records(gaunt_table_set* set, int n, long double* values, size_t capacity) {
    return Guarded([&] {
        RequirePointer(values, "values");
        const OpenSets::Held held = OpenSets::Instance().Find(RequirePointer(set, "set"));
        OpenSet& tables = *held;
        CheckSplit(tables, n, SplitText(n));
        const std::size_t records = static_cast<std::size_t>(gaunt::tableset::CoefficientRecordCount(tables.N, n));
        RequireCapacity(capacity, records, "the coefficient file");
        ReadRecordsInto(tables.folder / gaunt::format::CoefficientFileName(tables.N, n), tables.N, n, records, values);
    });
}

int gaunt_tables_copy(gaunt_table_set* set, gaunt_table_set** copy) {
    return Guarded([&] {
        RequirePointer(copy, "copy");
        *copy = OpenSets::Instance().Add(OpenSets::Instance().Find(RequirePointer(set, "set")).Shared());
    });
}

void gaunt_tables_close(gaunt_table_set* set) { OpenSets::Instance().Remove(set); }

}  // extern "C"
