#include "write_tables.h"

#include <sys/stat.h>

#include <filesystem>
#include <system_error>

#include "coefficient_file_name.h"
#include "file_writers.h"
#include "free_space.h"
#include "parallel_run.h"
#include "position_layout.h"
#include "request_checks.h"
#include "table_set_errors.h"

namespace tableset {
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
            planned.push_back({request.folder / CoefficientFileName(request.N, n), n, true,
                               CoefficientFileBytes(request.N, n)});
        if (request.files != FileKinds::CoefficientFiles)
            planned.push_back({request.folder / positions::PositionFileName(request.N, n), n, false,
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

std::uint64_t AvailableBytesOf(const fs::path& folder) {
    try {
        return AvailableBytes(folder);
    } catch (const fs::filesystem_error& e) {
        throw FolderUnusable(folder, std::string("cannot tell its free space: ") + e.code().message());
    }
}

}  // namespace

WriteReport WriteTables(const WriteRequest& request, const RunControl& control) {
    const bool coefficients = request.files != FileKinds::PositionFiles;
    detail::CheckOrders(request.N, request.n, request.arithmetic,
                        coefficients ? detail::OrderUse::CoefficientTables : detail::OrderUse::PositionFiles);
    detail::CheckFolder(request.folder);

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

    std::uint64_t needed = 0;
    std::int64_t groups = 0;
    for (const PlannedFile& file : toWrite) {
        needed += file.bytes;
        groups += GroupCount(request.N, file.n);
    }
    if (!toWrite.empty()) {
        const std::uint64_t available = AvailableBytesOf(request.folder);
        if (needed > available) throw NotEnoughSpace(request.folder, needed, available);
    }

    detail::RunState state(groups, static_cast<std::int32_t>(toWrite.size()));
    std::vector<char> complete(toWrite.size(), 0);
    std::vector<detail::Task> tasks;
    for (std::size_t i = 0; i < toWrite.size(); ++i) {
        const PlannedFile& file = toWrite[i];
        detail::Task task;
        task.weight = file.bytes;
        if (!file.coefficients) {
            task.run = [&, i](detail::RunState& s, unsigned) {
                complete[i] = detail::WritePositionFileOf(request.N, toWrite[i].n, toWrite[i].path, s);
            };
        } else if (request.arithmetic == Arithmetic::Recursion) {
            task.run = [&, i](detail::RunState& s, unsigned) {
                complete[i] = detail::WriteRecursionCoefficientFile(request.N, toWrite[i].n, toWrite[i].path, s);
            };
        } else {
            task.run = [&, i](detail::RunState& s, unsigned threads) {
                complete[i] =
                    detail::WriteCorrectlyRoundedCoefficientFile(request.N, toWrite[i].n, toWrite[i].path, s, threads);
            };
        }
        tasks.push_back(std::move(task));
    }
    detail::RunTasks(tasks, state, control);

    for (std::size_t i = 0; i < toWrite.size(); ++i) {
        if (complete[i])
            report.written.push_back(toWrite[i].path);
        else
            report.stopped = true;
    }
    return report;
}

}  // namespace tableset
