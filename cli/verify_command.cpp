// gaunt-tables verify N: the table-set library's check, its accuracy
// figures on standard output and its defects on standard error.
#include "command_support.h"
#include "commands.h"
#include "stop_signals.h"
#include <gaunt/tableset/verify_tables.h>

namespace gaunt::cli {

namespace {

void PrintAccuracy(std::ostream& out, const tableset::TableCheck& check) {
    const tableset::AccuracyFigures& a = check.accuracy;
    out << Escaped(check.coefficientFile.filename().string()) << ": " << a.coefficients << " coefficients";
    if (a.nonZero > 0)
        out << "; worst relative deviation " << ShortFloat(a.worstRelative) << " at "
            << tableset::IndicesText(a.worstRelativeAt);
    if (a.exactZero > 0)
        out << "; largest magnitude where exact is zero " << ShortFloat(a.largestZeroMagnitude) << " at "
            << tableset::IndicesText(a.largestZeroAt);
    else
        out << "; no coefficient is exactly zero";
    out << '\n';
}

}  // namespace

int VerifyCommand(const CommandLine& line, const CommandStreams& io) {
    const std::string& command = line.commandName;
    WholeNumber N;
    unsigned threads = 0;
    try {
        if (line.arguments.size() != 1)
            throw UsageError("verify needs N, got " + std::to_string(line.arguments.size()) + " arguments");
        N = ReadWholeNumber("N", line.arguments[0]);
        threads = ThreadsOf(line);
    } catch (const UsageError& e) {
        return ReportUsage(io, command, e.what());
    }
    tableset::VerifyRequest request;
    request.N = ToOrder(N);
    request.folder = FolderOf(line);
    request.arithmetic = line.exact ? tableset::Arithmetic::CorrectlyRounded : tableset::Arithmetic::Recursion;

    tableset::VerifyReport report;
    {
        const TableRun run(io, threads, "tables");
        const auto onTable = [&](const tableset::TableCheck& check) {
            for (const std::string& defect : check.defects) io.err << "DEFECT " << Escaped(defect) << '\n';
            if (check.accuracyMeasured) PrintAccuracy(io.out, check);
        };
        try {
            report = tableset::VerifyTables(request, run.control(), onTable);
        } catch (const tableset::OrderOutOfRange& e) {
            return ReportUsage(io, command, RangeMessage(e, N, line.exact, "checks correctly rounded sets"));
        } catch (const std::runtime_error& e) {
            return ReportFailure(io, command, e.what());
        }
    }
    const std::string where = "verify N = " + N.text + " in " + Escaped(request.folder.string());
    if (report.stopped) {
        const int signal = StopSignalOf(io);
        io.err << "gaunt-tables verify: stopped by " << SignalName(signal) << " after " << report.tables.size()
               << " of " << request.N << " tables\n";
        return ExitSignalBase + signal;
    }
    const std::size_t defects = report.DefectCount();
    if (defects == 0) {
        io.out << where << ": " << 2 * request.N << " files, no defect\n";
        return ExitOk;
    }
    io.out << where << ": " << defects << (defects == 1 ? " defect" : " defects") << '\n';
    return ExitFailure;
}

}  // namespace gaunt::cli
