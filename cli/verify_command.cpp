// gaunt-tables verify N [--dir D]
#include <cstdio>

#include "command_line.h"
#include "command_support.h"
#include "progress.h"
#include "scratch_dir.h"
#include "coefficient_file_name.h"
#include "table_request.h"
#include "table_verification.h"
#include "table_writing.h"

namespace gaunt_cli {
namespace {

std::string ShortFloat(long double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2Le", value);
    return text;
}

void PrintAccuracy(std::ostream& out, const TableCheck& check) {
    const AccuracyFigures& a = check.accuracy;
    out << check.coefficientFile.filename().string() << ": " << a.coefficients << " coefficients";
    if (a.nonZero > 0)
        out << "; worst relative deviation " << ShortFloat(a.worstRelative) << " at " << ToText(a.worstRelativeAt);
    if (a.exactZero > 0)
        out << "; largest magnitude where exact is zero " << ShortFloat(a.largestZeroMagnitude) << " at "
            << ToText(a.largestZeroAt);
    else
        out << "; no coefficient is exactly zero";
    out << '\n';
}

}  // namespace

int VerifyCommand(const std::vector<std::string>& args, const CommandStreams& io) {
    const std::string command = "verify";
    std::int32_t N;
    std::filesystem::path dir;
    try {
        const ParsedCommand parsed = ParseCommand(args, {.allowDir = true, .allowExact = false});
        if (parsed.help) {
            io.out << VerifyHelp;
            return ExitOk;
        }
        RequirePositionals(parsed, {"N"});
        N = IntegerArgument("N", parsed.positionals[0]);
        if (const std::optional<Refusal> refusal = WiscombeNumberRefusal(N))
            return ReportRefusal(io, command, *refusal);
        RequireDirectory(parsed.dir);
        dir = parsed.dir;
    } catch (const UsageError& e) {
        return ReportUsageError(io, command, e.what());
    }

    ScratchDir scratch;
    std::int64_t totalGroups = 0;
    for (std::int32_t n = 1; n <= N; ++n) totalGroups += GroupCount(N, n);
    ProgressLine progress(io.err, io.terminal.errIsTerminal, totalGroups);
    std::size_t defects = 0;
    for (std::int32_t n = 1; n <= N; ++n) {
        progress.Begin(CoefficientFileName(N, n));
        const TableCheck check = CheckTable(N, n, dir, scratch.path(), [&] { progress.Advance(); });
        progress.Finish();
        for (const std::string& defect : check.defects) io.err << "DEFECT " << defect << '\n';
        defects += check.defects.size();
        if (check.accuracyChecked) PrintAccuracy(io.out, check);
    }
    if (defects == 0) {
        io.out << "verify N = " << N << " in " << dir.string() << ": " << 2 * N << " files, no defect\n";
        return ExitOk;
    }
    io.out << "verify N = " << N << " in " << dir.string() << ": " << defects << (defects == 1 ? " defect" : " defects")
           << '\n';
    return ExitFailure;
}

}  // namespace gaunt_cli
