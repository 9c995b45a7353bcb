// The window's table run: WriteCoefficientFile refuses an existing file and
// a file that would not fit into the free space, creates the coefficient
// file, has the table generator fill it group by group (letting the window
// handle its messages before each group and stopping on request), and on a
// stop or a failure removes what it wrote.
// The recursion itself lives in recursion_steps.h, the single coefficient in
// single_coefficient.cpp and the generator in table_generator.cpp.
#include <gaunt/kernel/Gaunt_recursive.h>

#include <filesystem>
#include <optional>

#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/platform/exclusive_file.h>
#include <gaunt/kernel/file_exists_error.h>
#include <gaunt/platform/free_space.h>
#include <gaunt/kernel/record_file.h>

namespace gaunt::kernel {

namespace {

const std::string kLfCr = "\n\r";

std::string FileExistsText() {
    return "File already exists! " + kLfCr + kLfCr + "We will not do the same work again! " + kLfCr;
}

std::string RunFailedText() {
    return "WARNING! " + kLfCr + kLfCr + "Backward Recursion for Gaunt Coefficients failed (eps>10e-5)! " + kLfCr +
           "Process aborted! " + kLfCr;
}

void RaiseRunAborted(const TableRunHost& host) {
    if (host.runAborted != nullptr) *host.runAborted = FlagRaised;
}

// Bytes of the file the generator writes for N and n: Q + 1 records of 10
// bytes for every group (1,973,100 for N = n = 20).
std::uint64_t FileBytes(std::int32_t N, std::int32_t n) {
    std::uint64_t records = 0;
    for (std::int32_t m = -n; m <= n; ++m)
        for (std::int32_t nu = 1; nu <= N; ++nu)
            for (std::int32_t mu = -nu; mu <= nu; ++mu) records += BoundsOfGroup(m, n, mu, nu).Q + 1;
    return 10 * records;
}

// The refusal of a file that would not fit into the free space of its
// folder, or nothing when it fits. A folder whose free space cannot be
// asked is left to the creation of the file, which reports why.
std::optional<std::string> SpaceRefusal(std::int8_t N, std::int8_t n, const std::string& fileName) {
    const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
    platform::FreeSpace free;
    try {
        free = platform::FreeSpaceOf(folder.empty() ? std::filesystem::path(".") : folder);
    } catch (const std::filesystem::filesystem_error&) { return std::nullopt; }
    const std::uint64_t bytes[] = {FileBytes(N, n)};
    const platform::SpaceCheck space = platform::CheckFreeSpace(bytes, free);
    if (space.Fits()) return std::nullopt;
    return "The file " + fileName + " needs " + std::to_string(space.needed) + " bytes, but only " +
           std::to_string(space.available) + " bytes are free! Process aborted!";
}

}  // namespace

void WriteCoefficientFile(std::int8_t N, std::int8_t n, const std::string& fileName, const TableRunHost& host,
                          const TableRunOptions& options) {
    try {
        // Real files only: a directory of that name is not reported (creating
        // the file then fails and takes the failure path). A file that this
        // process is still writing counts as existing, although its name
        // appears only when it is complete: a second Start for the same table,
        // nested inside the first run's message pump, must find it.
        if (platform::FileNameTaken(fileName)) throw EFileExistsError(FileExistsText());
    } catch (const EFileExistsError& e) {
        if (host.showMessage) host.showMessage(e.what());
        return;
    }
    // Refused before anything is created, rather than met as a full disk
    // part way through the run.
    if (const std::optional<std::string> refusal = SpaceRefusal(N, n, fileName)) {
        RaiseRunAborted(host);
        if (host.showMessage) host.showMessage(*refusal);
        return;
    }

    std::unique_ptr<RecordSink> sink;
    try {
        sink = options.openSink ? options.openSink(fileName) : CreateExclusiveFile(fileName);
        const auto stopBeforeGroup = [&host] {
            if (host.processMessages) host.processMessages();
            return host.stopRequest != nullptr && *host.stopRequest != FlagLowered;
        };
        const TableRunEnd end =
            GenerateCoefficientRecords(N, n, *sink, stopBeforeGroup, options.factorials, options.insideGroup);
        if (end == TableRunEnd::Stopped) {
            sink->Discard();
            RaiseRunAborted(host);
            return;
        }
        sink->Close();
    } catch (...) {
        try {
            if (host.showMessage) host.showMessage(RunFailedText());
        } catch (...) {
            if (sink) sink->Discard();
            RaiseRunAborted(host);
            throw;
        }
        if (sink) sink->Discard();
        RaiseRunAborted(host);
    }
}

void WriteCoefficientFile(std::int8_t N, std::int8_t n, const std::string& fileName, const TableRunHost& host) {
    WriteCoefficientFile(N, n, fileName, host, TableRunOptions{});
}

}  // namespace gaunt::kernel
