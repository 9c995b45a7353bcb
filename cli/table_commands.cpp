// gaunt-tables coefficients N n | positions N | all N: the table-set
// library's writer, with the command line's own messages.
#include <climits>

#include "command_support.h"
#include "commands.h"
#include "progress_line.h"
#include "stop_signals.h"
#include "table_set_errors.h"
#include "write_tables.h"

namespace gaunt_cli {

namespace {

// N or n as the library takes it; a number beyond 32 bits becomes one that
// its range check refuses just the same.
std::int32_t ToOrder(const WholeNumber& number) {
    if (number.value > INT32_MAX) return INT32_MAX;
    if (number.value < INT32_MIN) return INT32_MIN;
    return static_cast<std::int32_t>(number.value);
}

// The library's refusal of an order, echoing the number as it was typed.
std::string RangeMessage(const tableset::OrderOutOfRange& e, const WholeNumber& typed, bool exact) {
    std::string message = e.what();
    const std::size_t rule = message.find(" is out of range: ");
    if (rule != std::string::npos) message = e.name() + " = " + typed.text + message.substr(rule);
    if (e.name() == "N" && !exact && typed.value > tableset::MaxRecursionN && typed.value <= tableset::MaxTableN)
        message += "; --exact writes correctly rounded tables up to N = " + std::to_string(tableset::MaxTableN);
    return message;
}

std::string Count(std::size_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

}  // namespace

int WriteCommand(const CommandLine& line, const CommandStreams& io) {
    const std::string& command = line.commandName;
    const bool single = line.command == Command::Coefficients;
    tableset::WriteRequest request;
    WholeNumber N, n;
    unsigned threads = 0;
    try {
        const std::size_t wanted = single ? 2 : 1;
        if (line.arguments.size() != wanted)
            throw UsageError(command + (single ? " needs N and n" : " needs N") + ", got " +
                             Count(line.arguments.size(), "argument"));
        N = ReadWholeNumber("N", line.arguments[0]);
        if (single) n = ReadWholeNumber("n", line.arguments[1]);
        threads = ThreadsOf(line);
    } catch (const UsageError& e) {
        return ReportUsage(io, command, e.what());
    }
    request.N = ToOrder(N);
    if (single) request.n = ToOrder(n);
    request.files = line.command == Command::Coefficients ? tableset::FileKinds::CoefficientFiles
                    : line.command == Command::Positions  ? tableset::FileKinds::PositionFiles
                                                          : tableset::FileKinds::Both;
    request.arithmetic = line.exact ? tableset::Arithmetic::CorrectlyRounded : tableset::Arithmetic::Recursion;
    request.folder = FolderOf(line);
    request.skipExisting = line.skipExisting;

    tableset::WriteReport report;
    {
        ProgressLine progress(io.err, io.errIsTerminal, "files");
        tableset::RunControl control;
        control.threads = threads;
        control.stopRequested = [&] { return StopSignalOf(io) != 0; };
        control.progress = [&](const tableset::Progress& p) { progress.Show(p); };
        try {
            report = tableset::WriteTables(request, control);
        } catch (const tableset::OrderOutOfRange& e) {
            return ReportUsage(io, command, RangeMessage(e, e.name() == "n" ? n : N, line.exact));
        } catch (const tableset::TableFilesPresent& e) {
            return ReportFailure(io, command, std::string(e.what()) +
                                                  (e.inTheWay() ? "" : " (--skip-existing writes only the missing files)"));
        } catch (const std::runtime_error& e) {
            // The folder, the free space, a write: each message names the
            // folder or file and the reason.
            return ReportFailure(io, command, e.what());
        }
    }
    if (report.stopped) {
        const int signal = StopSignalOf(io);
        io.err << "gaunt-tables " << command << ": stopped by " << SignalName(signal)
               << "; the files in progress were removed, " << Count(report.written.size(), "finished file")
               << (report.written.size() == 1 ? " stays" : " stay") << " in " << Escaped(request.folder.string()) << '\n';
        return ExitSignalBase + signal;
    }
    return ExitOk;
}

}  // namespace gaunt_cli
