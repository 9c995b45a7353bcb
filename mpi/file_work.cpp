/*
 * Narrows the table-set library's work to what one rank needs. PlanJob settles the job's file list
 * before any file is handed out, and DoFile later takes one file from that list through Write or
 * Verify. Both build a request limited to that file and reduce the library's report to an outcome
 * and text, so reports stay on the rank that made them.
 */
#include "file_work.h"

#include <algorithm>
#include <stdexcept>

#include "command_support.h"
#include <gaunt/tableset/verify_tables.h>
#include <gaunt/tableset/write_tables.h>

namespace gaunt::mpi {

FilesToDo PlanJob(const Job& job) {
    FilesToDo todo;
    std::vector<tableset::SetFile> order = tableset::HandOutOrder(job.N);
    if (job.verify) {
        tableset::CheckVerifyRequest({job.N, job.folder, job.arithmetic});
        todo.files = std::move(order);
        return todo;
    }
    tableset::WriteRequest request;
    request.N = job.N;
    request.arithmetic = job.arithmetic;
    request.folder = job.folder;
    request.skipExisting = job.skipExisting;
    const tableset::WritePlan plan = tableset::PlanWrite(request);
    todo.skipped = plan.skipped.size();
    // The plan says which files to write, `order` says when: order A, B, C with a plan of C, A
    // yields A, C. Names are compared before the file is moved from.
    for (tableset::SetFile& file : order) {
        const bool wanted = std::any_of(plan.toWrite.begin(), plan.toWrite.end(),
                                        [&](const tableset::SetFile& w) { return w.name == file.name; });
        if (wanted) todo.files.push_back(std::move(file));
    }
    return todo;
}

namespace {

tableset::FileKinds KindOf(const tableset::SetFile& file) {
    return file.coefficients ? tableset::FileKinds::CoefficientFiles : tableset::FileKinds::PositionFiles;
}

FileResult Write(const Job& job, const tableset::SetFile& file, const tableset::RunControl& control) {
    tableset::WriteRequest request;
    request.N = job.N;
    request.n = file.n;
    request.files = KindOf(file);
    request.arithmetic = job.arithmetic;
    request.folder = job.folder;
    // Rank 0 sorted out the files present; one that appears now was made by
    // someone else, and is left alone as a failure.
    const tableset::WriteReport report = tableset::WriteTables(request, control);
    return {report.stopped ? Outcome::Stopped : Outcome::Done, {}};
}

FileResult Verify(const Job& job, const tableset::SetFile& file, const tableset::RunControl& control) {
    tableset::VerifyRequest request{job.N, job.folder, job.arithmetic};
    request.n = file.n;
    request.files = KindOf(file);
    const tableset::VerifyReport report = tableset::VerifyTables(request, control);
    // A stopped check drops its partial findings; LeadRun reads text on a stopped result as a
    // signal number.
    if (report.stopped) return {Outcome::Stopped, {}};
    FileResult result;
    for (const tableset::TableCheck& check : report.tables) {
        // The first E is the stream mark, so the line reads DEFECT. Defects leave the outcome at
        // Done, so they do not end the run.
        for (const std::string& defect : check.defects) result.lines += "EDEFECT " + cli::Escaped(defect) + '\n';
        if (check.accuracyMeasured) result.lines += 'O' + cli::AccuracyLine(check) + '\n';
        if (check.ulpsMeasured) result.lines += 'O' + cli::UlpLine(check) + '\n';
    }
    return result;
}

}  // namespace

// A failure's text carries no stream mark, since LeadRun takes it whole as the ending's message.
FileResult DoFile(const Job& job, const tableset::SetFile& file, const tableset::RunControl& control) {
    try {
        return job.verify ? Verify(job, file, control) : Write(job, file, control);
    } catch (const std::exception& e) { return {Outcome::Failed, e.what()}; }
}

}  // namespace gaunt::mpi
