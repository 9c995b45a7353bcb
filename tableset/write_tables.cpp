#include <gaunt/tableset/write_tables.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <system_error>

#include <gaunt/format/table_format.h>
#include <gaunt/platform/exclusive_file.h>
#include "file_writers.h"
#include <gaunt/platform/free_space.h>
#include "parallel_run.h"
#include "request_checks.h"
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset {
namespace {

namespace fs = std::filesystem;

struct PlannedFile {
    fs::path path;
    std::int32_t n;
    bool coefficients;  // a coefficient file, else a position file
    std::uint64_t bytes;
};

std::vector<PlannedFile> PlanFiles(const WriteRequest& request) {
    std::vector<PlannedFile> planned;
    const std::int32_t first = request.n.value_or(1);
    const std::int32_t last = request.n.value_or(request.N);
    for (std::int32_t n = first; n <= last; ++n) {
        if (request.files != FileKinds::PositionFiles)
            planned.push_back({request.folder / format::CoefficientFileName(request.N, n), n, true,
                               CoefficientFileBytes(request.N, n)});
        if (request.files != FileKinds::CoefficientFiles)
            planned.push_back({request.folder / format::PositionFileName(request.N, n), n, false,
                               PositionFileBytes(request.N, n)});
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

WriteReport WriteTables(const WriteRequest& request, const RunControl& control) {
    const bool coefficients = request.files != FileKinds::PositionFiles;
    detail::CheckOrders(request.N, request.n, request.arithmetic,
                        coefficients ? detail::OrderUse::CoefficientTables : detail::OrderUse::PositionFiles);
    detail::PrepareFolder(request.folder);

    WriteReport report;
    std::vector<PlannedFile> toWrite;
    std::vector<fs::path> inTheWay;
    for (PlannedFile& file : PlanFiles(request)) {
        switch (PresenceOf(file.path)) {
            case Presence::Absent: toWrite.push_back(std::move(file)); break;
            case Presence::RegularFile: report.skipped.push_back(file.path); break;
            case Presence::Other: inTheWay.push_back(file.path); break;
        }
    }
    const std::string where = " in " + request.folder.string();
    if (!inTheWay.empty())
        throw TableFilesPresent(inTheWay, true, FileListText(inTheWay) + where +
                                              (inTheWay.size() == 1 ? " is" : " are") +
                                              " not a regular file; nothing was written");
    if (!report.skipped.empty() && !request.skipExisting)
        throw TableFilesPresent(report.skipped, false, FileListText(report.skipped) + where +
                                                    (report.skipped.size() == 1 ? " exists" : " exist") +
                                                    " already; nothing was written");

    std::uint64_t coefficientBytes = 0;
    std::int64_t groups = 0;
    std::vector<std::uint64_t> sizes;
    for (const PlannedFile& file : toWrite) {
        sizes.push_back(file.bytes);
        if (file.coefficients) coefficientBytes += file.bytes;
        groups += GroupCount(request.N, file.n);
    }
    if (!toWrite.empty()) {
        const platform::SpaceCheck space = platform::CheckFreeSpace(sizes, FreeSpaceOfFolder(request.folder));
        if (!space.Fits()) throw NotEnoughSpace(request.folder, space.needed, space.available);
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
    const auto startWeight = [&](const PlannedFile& file) {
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
            const PlannedFile& planned = toWrite[i];
            detail::FinishedFile finished =
                !planned.coefficients ? detail::WritePositionFileOf(request.N, planned.n, planned.path, s)
                : request.arithmetic == Arithmetic::Recursion
                    ? detail::WriteRecursionCoefficientFile(request.N, planned.n, planned.path, s)
                    : detail::WriteCorrectlyRoundedCoefficientFile(request.N, planned.n, planned.path, s, threads);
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
            report.written.push_back(toWrite[i].path);
        else
            report.stopped = true;
    }
    return report;
}

}  // namespace gaunt::tableset
