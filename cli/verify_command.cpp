// gaunt-tables verify N: the table-set library's check, its accuracy
// figures on standard output and its defects on standard error.
#include <chrono>
#include <vector>

#include "command_support.h"
#include "commands.h"
#include "stop_signals.h"
#include <gaunt/tableset/verify_tables.h>

namespace gaunt::cli {

namespace {

// The DEFECT lines of a check, in the order of the tables. A correctly
// rounded set checked as the recursion's has one defect per coefficient
// file, each saying its records are not the generator's: such lines are
// held back as long as every coefficient file so far holds correctly
// rounded values, and if all do, one hint takes their place. Any other
// file ends the holding, and what was held is printed as it came.
class DefectLines {
public:
    DefectLines(const CommandStreams& io, bool recursion) : io_(io), holding_(recursion) {}

    void Table(const tableset::TableCheck& check) {
        if (holding_ && !check.coefficientFile.empty() && !check.correctlyRoundedInstead) Release();
        for (std::size_t i = 0; i < check.defects.size(); ++i) {
            const std::string line = "DEFECT " + Escaped(check.defects[i]) + '\n';
            if (!holding_) {
                io_.err << line;
                continue;
            }
            const bool instead = check.correctlyRoundedInstead && i + 1 == check.defects.size();
            held_.push_back({line, instead});
            filesInstead_ += instead;
        }
    }

    // Every table is told: the hint, if the set looks correctly rounded.
    void Finish() {
        if (!holding_ || filesInstead_ == 0) return Release();
        for (const Held& held : held_)
            if (!held.instead) io_.err << held.line;
        io_.err << "gaunt-tables verify: "
                << (filesInstead_ == 1 ? "the coefficient file holds"
                                       : "the " + std::to_string(filesInstead_) + " coefficient files hold")
                << " correctly rounded values, not the window's recursion values: the set looks correctly "
                   "rounded, and '--arithmetic correctly-rounded' checks it as such\n";
        held_.clear();
        holding_ = false;
    }

    // Prints what was held, and holds nothing more.
    void Release() {
        for (const Held& held : held_) io_.err << held.line;
        held_.clear();
        holding_ = false;
    }

private:
    struct Held {
        std::string line;
        bool instead;
    };
    const CommandStreams& io_;
    bool holding_;
    std::vector<Held> held_;
    std::size_t filesInstead_ = 0;
};

}  // namespace

int VerifyCommand(const CommandLine& line, const CommandStreams& io) {
    const std::string& command = line.commandName;
    WholeNumber N;
    unsigned threads = 0;
    std::optional<tableset::Shard> shard;
    ArithmeticChoice arithmetic;
    try {
        if (line.arguments.size() != 1)
            throw UsageError("verify needs N, got " + std::to_string(line.arguments.size()) + " arguments");
        N = ReadWholeNumber("N", line.arguments[0]);
        threads = ThreadsOf(line);
        shard = ShardOf(line);
        arithmetic = ArithmeticOf(line);
    } catch (const UsageError& e) { return ReportUsage(io, command, e.what()); }
    tableset::VerifyRequest request;
    request.N = ToOrder(N);
    request.folder = FolderOf(line);
    request.arithmetic = arithmetic.arithmetic;
    request.shard = shard;

    tableset::VerifyReport report;
    DefectLines defectLines(io, arithmetic.arithmetic == format::Arithmetic::Recursion);
    const auto start = std::chrono::steady_clock::now();
    {
        const TableRun run(io, threads, "tables", command, line.quiet);
        const auto onTable = [&](const tableset::TableCheck& check) {
            defectLines.Table(check);
            if (check.accuracyMeasured) io.out << AccuracyLine(check) << '\n';
            if (check.ulpsMeasured) io.out << UlpLine(check) << '\n';
        };
        try {
            report = tableset::VerifyTables(request, run.control(), onTable);
        } catch (const tableset::OrderOutOfRange& e) {
            return ReportUsage(io, command, RangeMessage(e, N, arithmetic, "checks correctly rounded sets"));
        } catch (const std::runtime_error& e) { return ReportFailure(io, command, e.what()); }
    }
    const std::string where = "verify N = " + N.text + ShardText(shard) + " in " + Escaped(request.folder.string());
    if (report.stopped) {
        defectLines.Release();
        const int signal = StopSignalOf(io);
        io.err << "gaunt-tables verify: stopped by " << SignalName(signal) << " after " << report.tables.size();
        if (shard)
            io.err << " tables of" << ShardText(shard) << '\n';
        else
            io.err << " of " << request.N << " tables\n";
        return ExitSignalBase + signal;
    }
    defectLines.Finish();
    if (!line.quiet) {
        std::vector<std::filesystem::path> files;
        for (const tableset::TableCheck& table : report.tables)
            for (const std::filesystem::path& file : {table.coefficientFile, table.positionFile})
                if (!file.empty()) files.push_back(file);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        io.err << SummaryLine("gaunt-tables verify" + ShardText(shard), report.FileCount(), "checked", BytesOf(files),
                              seconds, request.arithmetic)
               << '\n';
    }
    const std::size_t defects = report.DefectCount();
    if (defects == 0) {
        io.out << where << ": " << report.FileCount() << " files, no defect\n";
        return ExitOk;
    }
    io.out << where << ": " << defects << (defects == 1 ? " defect" : " defects") << '\n';
    return ExitFailure;
}

}  // namespace gaunt::cli
