#pragma once
// Writing position files (layout in position_layout.h) and the run over
// n = 1..N that the Tessaly window and the command-line tool perform.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gaunt/platform/exception.h>
#include <gaunt/platform/exclusive_file.h>
#include <gaunt/platform/free_space.h>

namespace gaunt::positions {

// A position file of the run exists already; the run stops without touching
// it. Carries only its message.
class EFileExistsError : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// Creating, writing or closing a position file failed. The message names the
// file and the operating system's reason; the file never got its name.
using EPositionFileError = platform::EInOutError;

// The slot numbers of a file for this N would not fit into 32 bits.
class EWiscombeNumberTooLarge : public platform::Exception {
public:
    using platform::Exception::Exception;
};

// The files of a run would not fit into the free space; the message gives
// both figures in plain digits (PositionSpaceMessage for other notations).
class ENotEnoughSpace : public platform::Exception {
public:
    ENotEnoughSpace(std::int32_t N, std::uint64_t needed, std::uint64_t available);
    std::int32_t N() const { return N_; }
    std::uint64_t needed() const { return needed_; }  // on disk, as the free-space rule counts
    std::uint64_t available() const { return available_; }

private:
    std::int32_t N_;
    std::uint64_t needed_, available_;
};

// The refusal of a run for N that does not fit, with both figures already
// written out: "The position files for the Max. Wiscombe Number 20 need
// <needed> bytes, but only <available> bytes are free! Process aborted!".
std::string PositionSpaceMessage(std::int32_t N, const std::string& needed, const std::string& available);

// Asked now and then during a long write; once it says true, the write ends
// at once. Empty: the write is never stopped.
using StopRequest = std::function<bool()>;

// Writes the position file for N and n to `path`. The file gets that name
// only once it is complete and on disk, and an existing entry of that name,
// a file or anything else, is never replaced (EPositionFileError). Records
// are 32-bit signed little-endian. Throws EWiscombeNumberTooLarge, before
// creating anything, when the slots of this file would not fit into 32
// bits. After any create, write or close failure, and after a kill, no file
// of that name is left. `stopRequested` is asked before each block of the
// file is written (every 64 KiB); once it says true the write ends and the
// file is dropped. Returns whether the file was written (false: stopped,
// nothing under its name).
bool WritePositionFile(std::int32_t N, std::int32_t n, const std::filesystem::path& path,
                       const StopRequest& stopRequested = {});

// The records of the position file for N and n, written into `file`, which
// the caller publishes or drops: the one writer behind WritePositionFile,
// for callers that publish files their own way. Stops and refuses as
// WritePositionFile does; returns false when stopped (the file incomplete).
bool WritePositionRecords(std::int32_t N, std::int32_t n, platform::ExclusiveFile& file,
                          const StopRequest& stopRequested = {});

// The message of the refusal of N, also for callers that check N themselves.
std::string WiscombeNumberTooLargeMessage(std::int32_t N);

// Bytes of each file of a run for N, Tessaly_<N>_1.dat .. Tessaly_<N>_<N>.dat
// (11,246,400 together for N = 20); none for N <= 0. For N whose slots fit
// 32 bits.
std::vector<std::uint64_t> PositionFileSizes(std::int32_t N);

// Refuses a run for N before anything is written: slot numbers beyond 32
// bits (EWiscombeNumberTooLarge), or files that would take more space on
// disk than `freeSpace` reports free (ENotEnoughSpace; the rule of
// free_space.h). N <= 0 passes without asking for the free space.
void CheckPositionRun(std::int32_t N, const std::function<platform::FreeSpace()>& freeSpace);

// Writes Tessaly_<N>_1.dat .. Tessaly_<N>_<N>.dat into `dir` (empty: the
// working directory), in increasing n. Before each file: if an ordinary file
// of its name exists, throws EFileExistsError with "File Tessaly_<N>_<n>.dat
// already exists! Process aborted!"; the files of smaller n written by this
// run stay. N <= 0 writes nothing. An N whose last file would need slot
// numbers beyond 32 bits is refused before any file is written.
void WritePositionFiles(std::int32_t N, const std::filesystem::path& dir = {});

}  // namespace gaunt::positions
