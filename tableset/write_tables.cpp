#include <gaunt/tableset/write_tables.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>

#include <gaunt/format/table_format.h>
#include <gaunt/platform/exclusive_file.h>
#include <gaunt/platform/free_space.h>
#include <gaunt/tableset/table_set_errors.h>

#include "file_writers.h"
#include "parallel_run.h"
#include "present_files.h"
#include "request_checks.h"
#include "set_folder.h"

namespace gaunt::tableset {
namespace {

namespace fs = std::filesystem;

// The files the request names, in the order n = 1 .. N, coefficient file
// first; of a shard, those of them in it.
std::vector<SetFile> RequestedFiles(const WriteRequest& request) {
    std::vector<SetFile> inShard;
    if (request.shard) inShard = ShardFiles(request.N, *request.shard, request.arithmetic);
    const auto wanted = [&](const SetFile& file) {
        if (!request.shard) return true;
        return std::any_of(inShard.begin(), inShard.end(), [&](const SetFile& s) { return s.name == file.name; });
    };
    std::vector<SetFile> planned;
    const std::int32_t first = request.n.value_or(1);
    const std::int32_t last = request.n.value_or(request.N);
    for (std::int32_t n = first; n <= last; ++n) {
        const SetFile coefficient{n, true, CoefficientFileBytes(request.N, n),
                                  format::CoefficientFileName(request.N, n)};
        const SetFile position{n, false, PositionFileBytes(request.N, n), format::PositionFileName(request.N, n)};
        if (request.files != FileKinds::PositionFiles && wanted(coefficient)) planned.push_back(coefficient);
        if (request.files != FileKinds::CoefficientFiles && wanted(position)) planned.push_back(position);
    }
    return planned;
}

using Presence = detail::SetFolder::Presence;

std::string FileListText(const std::vector<fs::path>& files) {
    std::string text = files.front().filename().string();
    if (files.size() == 2) text += " and " + files[1].filename().string();
    if (files.size() > 2) text += " and " + std::to_string(files.size() - 1) + " more files";
    return text;
}

// Every file present that a resume would keep must be of the set the run
// writes; the first that is not is named with what it holds.
void CheckPresentFiles(const detail::SetFolder& folder, const std::vector<SetFile>& present,
                       const WriteRequest& request) {
    std::optional<detail::Unfit> first;
    const SetFile* firstFile = nullptr;
    std::size_t others = 0;
    for (const SetFile& file : present) {
        std::optional<detail::Unfit> unfit =
            detail::UnfitPresentFile(folder, file.name, request.N, file.n, file.coefficients, request.arithmetic);
        if (!unfit) continue;
        if (first) {
            ++others;
            continue;
        }
        first = std::move(unfit);
        firstFile = &file;
    }
    if (!first) return;
    std::string what = firstFile->name + " in " + request.folder.string() + " " + first->text;
    if (others > 0)
        what += "; " + std::to_string(others) + (others == 1 ? " more file present does" : " more files present do") +
                " not fit either";
    throw PresentFileUnfit(request.folder / firstFile->name, first->holds, what + "; nothing was written");
}

// The checks of a request whose orders and shard are sound, in the folder
// opened for the run: files in the way, files present (to be skipped only
// when they are of this set), the free space for the files to write.
WritePlan PlanWriteIn(const detail::SetFolder& folder, const WriteRequest& request) {
    WritePlan plan;
    std::vector<SetFile> present;
    std::vector<fs::path> inTheWay;
    for (SetFile& file : RequestedFiles(request)) {
        const fs::path path = request.folder / file.name;
        switch (folder.PresenceOf(file.name)) {
            case Presence::Absent: plan.toWrite.push_back(std::move(file)); break;
            case Presence::RegularFile:
                plan.skipped.push_back(path);
                present.push_back(std::move(file));
                break;
            case Presence::Other: inTheWay.push_back(path); break;
        }
    }
    const std::string where = " in " + request.folder.string();
    if (!inTheWay.empty())
        throw TableFilesPresent(inTheWay, true,
                                FileListText(inTheWay) + where + (inTheWay.size() == 1 ? " is" : " are") +
                                    " not a regular file; nothing was written");
    if (!plan.skipped.empty() && !request.skipExisting)
        throw TableFilesPresent(plan.skipped, false,
                                FileListText(plan.skipped) + where + (plan.skipped.size() == 1 ? " exists" : " exist") +
                                    " already; nothing was written");
    CheckPresentFiles(folder, present, request);

    std::vector<std::uint64_t> sizes;
    for (const SetFile& file : plan.toWrite) sizes.push_back(file.bytes);
    if (!plan.toWrite.empty()) {
        const platform::SpaceCheck space = platform::CheckFreeSpace(sizes, folder.FreeSpace());
        if (!space.Fits()) throw NotEnoughSpace(request.folder, space.needed, space.available);
    }
    return plan;
}

// Orders and shard; then the folder, made when only it is missing.
void CheckRequestAndPrepareFolder(const WriteRequest& request) {
    const bool coefficients = request.files != FileKinds::PositionFiles;
    detail::CheckOrders(request.N, request.n, request.arithmetic,
                        coefficients ? detail::OrderUse::CoefficientTables : detail::OrderUse::PositionFiles);
    if (request.shard) CheckShard(*request.shard);
    detail::PrepareFolder(request.folder);
}

}  // namespace

WritePlan PlanWrite(const WriteRequest& request) {
    CheckRequestAndPrepareFolder(request);
    const detail::SetFolder folder(request.folder);
    return PlanWriteIn(folder, request);
}

WriteReport WriteTables(const WriteRequest& request, const RunControl& control) {
    CheckRequestAndPrepareFolder(request);
    // The folder is opened once: every file of the run is looked for, read,
    // created and named in the folder opened here, whatever becomes of its
    // path meanwhile.
    const detail::SetFolder folder(request.folder);
    WritePlan plan = PlanWriteIn(folder, request);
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
            detail::FinishedFile finished =
                !planned.coefficients ? detail::WritePositionFileOf(request.N, planned.n, folder, planned.name, s)
                : request.arithmetic == Arithmetic::Recursion
                    ? detail::WriteRecursionCoefficientFile(request.N, planned.n, folder, planned.name, s)
                    : detail::WriteCorrectlyRoundedCoefficientFile(request.N, planned.n, folder, planned.name, s,
                                                                   threads);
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
                folder.Flush();
            } catch (const platform::EInOutError&) {}
        }
        throw;
    }
    if (anyPublished()) {
        try {
            folder.Flush();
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
