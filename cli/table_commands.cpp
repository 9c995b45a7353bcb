// gaunt-tables coefficients N n | positions N | all N: the table-set
// library's writer, with the command line's own messages.
#include <chrono>

#include "command_support.h"
#include "commands.h"
#include "stop_signals.h"
#include <gaunt/tableset/write_tables.h>

namespace gaunt::cli {

namespace {

// Only a count of exactly 1 drops the s, so none reads "0 arguments".
std::string Count(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

// Where a file present holds the other arithmetic's values, how to resume
// the set it belongs to instead.
std::string ResumeHint(tableset::PresentFileUnfit::Holds holds, const ArithmeticChoice& choice) {
    using Holds = tableset::PresentFileUnfit::Holds;
    const bool exact = choice.arithmetic == format::Arithmetic::CorrectlyRounded;
    if (holds == Holds::CorrectlyRoundedValues && !exact)
        return " (" + choice.Spelling(format::Arithmetic::CorrectlyRounded) + " writes correctly rounded ones)";
    if (holds == Holds::RecursionValues && exact)
        return " (" + choice.Spelling(format::Arithmetic::Recursion) + " writes the recursion's)";
    // No hint when the file's values are of the arithmetic asked for, or of neither kind.
    return "";
}

}  // namespace

// Reads the arguments into a write request, hands it to WriteTables and maps the outcome to a
// message and an exit code: faulty arguments and orders out of range go to ReportUsage, other
// failures to ReportFailure, and a stop by signal to a code built on ExitSignalBase. WriteTables
// is not called until every argument has been read.
int WriteCommand(const CommandLine& line, const CommandStreams& io) {
    const std::string& command = line.commandName;
    const bool single = line.commandName == "coefficients";
    tableset::WriteRequest request;
    WholeNumber N, n;
    unsigned threads = 0;
    std::optional<tableset::Shard> shard;
    ArithmeticChoice arithmetic;
    try {
        const std::size_t wanted = single ? 2 : 1;
        // The count is checked first because the reads below index the arguments directly.
        if (line.arguments.size() != wanted)
            throw UsageError(command + (single ? " needs N and n" : " needs N") + ", got " +
                             Count(line.arguments.size(), "argument"));
        N = ReadWholeNumber("N", line.arguments[0]);
        if (single) n = ReadWholeNumber("n", line.arguments[1]);
        threads = ThreadsOf(line);
        shard = ShardOf(line);
        // Position files are the same in both arithmetics: positions takes none.
        if (line.commandName != "positions") arithmetic = ArithmeticOf(line);
    } catch (const UsageError& e) { return ReportUsage(io, command, e.what()); }
    request.N = ToOrder(N);
    // positions and all take N alone, so n keeps its default there.
    if (single) request.n = ToOrder(n);
    request.files = line.commandName == "coefficients" ? tableset::FileKinds::CoefficientFiles
                    : line.commandName == "positions"  ? tableset::FileKinds::PositionFiles
                                                       : tableset::FileKinds::Both;
    // For positions this is still the default-constructed choice, since no arithmetic was read for
    // it.
    request.arithmetic = arithmetic.arithmetic;
    request.folder = FolderOf(line);
    request.skipExisting = line.skipExisting;
    request.shard = shard;

    tableset::WriteReport report;
    // The steady clock does not jump when the system time is set, which matters for the duration
    // reported after a long run.
    const auto start = std::chrono::steady_clock::now();
    {
        // The block ends the life of run before the stop message or the summary is written; report
        // is declared outside because both need it.
        const TableRun run(io, threads, "files", command, line.quiet);
        try {
            // The specific handlers stand before the one for std::runtime_error, which would
            // otherwise take any of them that derives from it.
            report = tableset::WriteTables(request, run.control());
        } catch (const tableset::OrderOutOfRange& e) {
            return ReportUsage(io, command,
                               RangeMessage(e, e.order() == tableset::OrderOutOfRange::Order::n ? n : N, arithmetic,
                                            "writes correctly rounded tables"));
        } catch (const tableset::TableFilesPresent& e) {
            return ReportFailure(
                io, command,
                std::string(e.what()) + (e.inTheWay() ? "" : " (--skip-existing writes only the missing files)"));
        } catch (const tableset::PresentFileUnfit& e) {
            return ReportFailure(io, command, std::string(e.what()) + ResumeHint(e.holds(), arithmetic));
        } catch (const std::runtime_error& e) {
            // The folder, the free space, a write: each message names the
            // folder or file and the reason.
            return ReportFailure(io, command, e.what());
        }
    }
    if (report.stopped) {
        const int signal = StopSignalOf(io);
        // For one written file the line reads "1 finished file stays", for three "3 finished files
        // stay".
        io.err << "gaunt-tables " << command << ": stopped by " << SignalName(signal)
               << "; the files in progress were removed, " << Count(report.written.size(), "finished file")
               << (report.written.size() == 1 ? " stays" : " stay") << " in " << Escaped(request.folder.string())
               << '\n';
        // With the base of 128, SIGINT (2) gives exit code 130 and SIGTERM (15) gives 143.
        return ExitSignalBase + signal;
    }
    // all ends with what it did, for the logs of long runs.
    if (command == "all" && !line.quiet) {
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // The main count and the bytes cover report.written alone, so files that were already
        // there are named separately, and only if some were skipped.
        const std::string present =
            report.skipped.empty() ? std::string() : ", " + std::to_string(report.skipped.size()) + " present already";
        io.err << SummaryLine("gaunt-tables all" + ShardText(shard), report.written.size(), "written",
                              BytesOf(report.written), seconds, request.arithmetic, present)
               << '\n';
    }
    return ExitOk;
}

}  // namespace gaunt::cli
