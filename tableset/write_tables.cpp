#include <gaunt/tableset/write_tables.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include <gaunt/kernel/coefficient_file_name.h>
#include <gaunt/platform/exclusive_file.h>
#include "file_writers.h"
#include <gaunt/platform/free_space.h>
#include "parallel_run.h"
#include <gaunt/positions/position_layout.h>
#include "request_checks.h"
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset {
namespace {

namespace fs = std::filesystem;

// The files the request names, in the order n = 1 .. N, coefficient file
// first; of a shard, those of them in it.
std::vector<SetFile> RequestedFiles(const WriteRequest& request) {
    std::vector<SetFile> inShard;
    if (request.shard) inShard = ShardFiles(request.N, *request.shard);
    const auto wanted = [&](const SetFile& file) {
        if (!request.shard) return true;
        return std::any_of(inShard.begin(), inShard.end(), [&](const SetFile& s) { return s.name == file.name; });
    };
    std::vector<SetFile> planned;
    const std::int32_t first = request.n.value_or(1);
    const std::int32_t last = request.n.value_or(request.N);
    for (std::int32_t n = first; n <= last; ++n) {
        const SetFile coefficient{n, true, CoefficientFileBytes(request.N, n), kernel::CoefficientFileName(request.N, n)};
        const SetFile position{n, false, PositionFileBytes(request.N, n), positions::PositionFileName(request.N, n)};
        if (request.files != FileKinds::PositionFiles && wanted(coefficient)) planned.push_back(coefficient);
        if (request.files != FileKinds::CoefficientFiles && wanted(position)) planned.push_back(position);
    }
    return planned;
}

enum class Presence { Absent, RegularFile, Other };

Presence PresenceOf(const fs::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) return Presence::Absent;
    // A link to a table file counts as the file; anything else of the name
    // is in the way.
    if (S_ISLNK(info.st_mode) && ::stat(file.c_str(), &info) != 0) return Presence::Other;
    return S_ISREG(info.st_mode) ? Presence::RegularFile : Presence::Other;
}

std::string FileListText(const std::vector<fs::path>& files) {
    std::string text = files.front().filename().string();
    if (files.size() == 2) text += " and " + files[1].filename().string();
    if (files.size() > 2) text += " and " + std::to_string(files.size() - 1) + " more files";
    return text;
}

platform::FreeSpace FreeSpaceOfFolder(const fs::path& folder) {
    try {
        return platform::FreeSpaceOf(folder);
    } catch (const fs::filesystem_error& e) {
        throw FolderUnusable(folder, std::string("cannot tell its free space: ") + e.code().message());
    }
}

}  // namespace

WritePlan PlanWrite(const WriteRequest& request) {
    const bool coefficients = request.files != FileKinds::PositionFiles;
    detail::CheckOrders(request.N, request.n, request.arithmetic,
                        coefficients ? detail::OrderUse::CoefficientTables : detail::OrderUse::PositionFiles);
    if (request.shard) CheckShard(*request.shard);
    detail::PrepareFolder(request.folder);

    WritePlan plan;
    std::vector<fs::path> inTheWay;
    for (SetFile& file : RequestedFiles(request)) {
        const fs::path path = request.folder / file.name;
        switch (PresenceOf(path)) {
            case Presence::Absent: plan.toWrite.push_back(std::move(file)); break;
            case Presence::RegularFile: plan.skipped.push_back(path); break;
            case Presence::Other: inTheWay.push_back(path); break;
        }
    }
    const std::string where = " in " + request.folder.string();
    if (!inTheWay.empty())
        throw TableFilesPresent(inTheWay, true, FileListText(inTheWay) + where +
                                              (inTheWay.size() == 1 ? " is" : " are") +
                                              " not a regular file; nothing was written");
    if (!plan.skipped.empty() && !request.skipExisting)
        throw TableFilesPresent(plan.skipped, false, FileListText(plan.skipped) + where +
                                                    (plan.skipped.size() == 1 ? " exists" : " exist") +
                                                    " already; nothing was written");

    std::vector<std::uint64_t> sizes;
    for (const SetFile& file : plan.toWrite) sizes.push_back(file.bytes);
    if (!plan.toWrite.empty()) {
        const platform::SpaceCheck space = platform::CheckFreeSpace(sizes, FreeSpaceOfFolder(request.folder));
        if (!space.Fits()) throw NotEnoughSpace(request.folder, space.needed, space.available);
    }
    return plan;
}

WriteReport WriteTables(const WriteRequest& request, const RunControl& control) {
    WritePlan plan = PlanWrite(request);
    WriteReport report;
    report.skipped = std::move(plan.skipped);
    const std::vector<SetFile>& toWrite = plan.toWrite;
    std::uint64_t coefficientBytes = 0;
    std::int64_t groups = 0;
    for (const SetFile& file : toWrite) {
        if (file.coefficients) coefficientBytes += file.bytes;
        groups += GroupCount(request.N, file.n);
    }

    // The order in which the files start: the largest first, so that no
    // core idles at the end of the run. With the recursion the cores make
    // a set's bytes about as fast as the disk can take them, so the position
    // files go first of all: they cost the cores little and the disk much,
    // and the disk is busy with them while the coefficient files are
    // computed, instead of the run ending in a wait for the disk. Correctly
    // rounded coefficient files cost the cores far more than the disk; there
    // the kinds stay mixed by size, which keeps the progress estimate (it
    // counts groups) from racing ahead on position files.
    const bool positionsFirst = request.arithmetic == Arithmetic::Recursion;
    const auto startWeight = [&](const SetFile& file) {
        return file.coefficients || !positionsFirst ? file.bytes : coefficientBytes + file.bytes;
    };

    detail::RunState state(groups, static_cast<std::int32_t>(toWrite.size()));
    // Set by the publishing step once the file has its name; a file counts
    // as written only then.
    std::vector<char> published(toWrite.size(), 0);
    std::vector<detail::Task> tasks;
    for (std::size_t i = 0; i < toWrite.size(); ++i) {
        detail::Task task;
        task.weight = startWeight(toWrite[i]);
        task.run = [&, i](detail::RunState& s, unsigned threads) -> detail::PublishingStep {
            const SetFile& planned = toWrite[i];
            const fs::path path = request.folder / planned.name;
            detail::FinishedFile finished =
                !planned.coefficients ? detail::WritePositionFileOf(request.N, planned.n, path, s)
                : request.arithmetic == Arithmetic::Recursion
                    ? detail::WriteRecursionCoefficientFile(request.N, planned.n, path, s)
                    : detail::WriteCorrectlyRoundedCoefficientFile(request.N, planned.n, path, s, threads);
            if (!finished) return {};
            finished->file().Complete();
            return [&, i, file = std::shared_ptr<detail::TableFile>(std::move(finished))] {
                file->Publish();
                published[i] = 1;
                state.FileDone();
            };
        };
        tasks.push_back(std::move(task));
    }
    // One flush of the folder makes the names of all files published by the
    // run survive a power loss (each file's data were on disk before its
    // name was made): after the last file, before the run reports them.
    const auto anyPublished = [&] { return std::find(published.begin(), published.end(), 1) != published.end(); };
    try {
        detail::RunTasks(tasks, state, control);
    } catch (...) {
        // The files named before a failure stay, complete, and their names
        // are flushed too as far as the folder allows; the failure is what
        // the run reports.
        if (anyPublished()) {
            try {
                platform::FlushFolder(request.folder.string());
            } catch (const platform::EInOutError&) {
            }
        }
        throw;
    }
    if (anyPublished()) {
        try {
            platform::FlushFolder(request.folder.string());
        } catch (const platform::EInOutError& e) {
            throw FolderUnusable(request.folder,
                                 std::string("could not be flushed to disk; the files written are complete, but their "
                                             "names may not survive a power loss: ") +
                                     e.what());
        }
    }

    for (std::size_t i = 0; i < toWrite.size(); ++i) {
        if (published[i])
            report.written.push_back(request.folder / toWrite[i].name);
        else
            report.stopped = true;
    }
    return report;
}

}  // namespace gaunt::tableset
