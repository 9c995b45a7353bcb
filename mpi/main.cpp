// gaunt-tables-mpi: gaunt-tables' all and verify run by the ranks of an MPI
// job, each file of the set by one rank, on that rank's own cores. Rank 0
// reads the request as gaunt-tables does, hands out the files, and alone
// prints progress, results and the summary; every rank leaves with the same
// exit status.
#include <mpi.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <iostream>
#include <map>
#include <variant>

#include "command_support.h"
#include "exit_codes.h"
#include "file_work.h"
#include "gaunt_tables_version.h"
#include "hand_out.h"
#include "stop_signals.h"
#include <gaunt/tableset/verify_tables.h>
#include <gaunt/tableset/write_tables.h>

namespace {

using namespace gaunt::cli;
using namespace gaunt::mpi;
namespace tableset = gaunt::tableset;

const char* const Help =
    "Usage: mpirun -n R gaunt-tables-mpi all N [--arithmetic A] [--dir D] [--skip-existing] [--threads T]\n"
    "   or: mpirun -n R gaunt-tables-mpi verify N [--arithmetic A] [--dir D] [--threads T]\n"
    "\n"
    "gaunt-tables' all and verify, shared among the R ranks of an MPI job that\n"
    "all see the folder D (a shared file system). Rank 0 checks the request as a\n"
    "whole (the orders, the folder, the files present, the free space), then\n"
    "hands out the files largest first, each to whichever rank is free; it does\n"
    "files of its own meanwhile. Each rank writes or checks a file on T threads\n"
    "(default: one per core of its node). The files are byte for byte those of\n"
    "'gaunt-tables all N'; verify prints what 'gaunt-tables verify N' prints.\n"
    "Rank 0 alone prints: progress on standard error (a line on a terminal, a\n"
    "plain line at most every 10 s otherwise), the results on standard output,\n"
    "and one closing line on standard error (files, bytes, time, arithmetic). A failure on any rank, or SIGTERM, "
    "SIGINT or SIGHUP to any rank,\n"
    "ends the run on every rank: files in progress are removed, finished files\n"
    "stay complete, and a rerun with --skip-existing finishes the set. Every\n"
    "rank exits with the same status: 0 done (verify: no defect), 1 failed or a\n"
    "defect (the message names the rank and the file), 2 a wrong command line,\n"
    "128+S stopped by the signal S. A signal sent to mpirun itself reaches every\n"
    "rank as above, but mpirun's own exit status is OpenMPI's (1 for SIGTERM).\n"
    "\n"
    "Options:\n"
    "  --arithmetic A   recursion (default: the window's files, 1 <= N <= 20) or\n"
    "                   correctly-rounded (1 <= N <= 214)\n"
    "  --exact          the older spelling of --arithmetic correctly-rounded\n"
    "  --dir D          the folder of the set (default: the working folder)\n"
    "  --skip-existing  all: leave files present alone and write the missing ones\n"
    "  --threads T      threads of each rank (default: one per core)\n"
    "  --quiet          neither progress nor the closing line\n"
    "  -h, --help       show this help\n"
    "  --version        show the version\n";

// The driver's own commands; it runs them itself.
constexpr std::array<CommandEntry, 2> Commands{{
    {"all", "--dir --threads --exact --skip-existing --shard --arithmetic --quiet"},
    {"verify", "--dir --threads --exact --shard --arithmetic --quiet"},
}};

// One per process: main fills in the rank and the rank count, and ReadJob adds the command once
// the line is parsed. Until then `command` is empty, and Refuse leaves it out of its prefix.
struct Context {
    int rank = 0;
    int ranks = 1;
    std::string command;  // "all" or "verify", for messages
    bool Leader() const { return rank == 0; }
};

// Hands `status` straight back, so a caller can refuse in one return statement. Ranks that all
// find the same fault in the command line each call this, and the message still appears once.
int Refuse(const Context& context, int status, const std::string& message) {
    if (context.Leader()) {
        const std::string prefix = "gaunt-tables-mpi" + (context.command.empty() ? "" : " " + context.command);
        std::cerr << prefix << ": " << Escaped(message) << '\n';
        if (status == ExitUsage) std::cerr << "(see 'gaunt-tables-mpi --help')\n";
    }
    return status;
}

// The job of the command line, or the exit status of its refusal.
std::variant<Job, int> ReadJob(const std::vector<std::string>& args, Context& context) {
    CommandLine line;
    try {
        line = ReadCommandLine(args, Commands);
    } catch (const UsageError& e) { return Refuse(context, ExitUsage, e.what()); }
    // Set before the checks below, so that their refusals name the command.
    context.command = line.commandName;
    if (line.version) {
        if (context.Leader()) std::cout << "gaunt-tables-mpi " << GAUNT_TABLES_VERSION << '\n';
        return ExitOk;
    }
    if (line.help) {
        if (context.Leader()) std::cout << Help;
        return ExitOk;
    }
    // Tested after --version and --help, which need no command.
    if (line.command == nullptr) return Refuse(context, ExitUsage, "a command is needed: all or verify");
    if (line.shard)
        return Refuse(context, ExitUsage,
                      "--shard does not apply: the ranks share the files among themselves (it is for gaunt-tables)");
    Job job;
    job.verify = line.commandName == "verify";
    job.folder = FolderOf(line);
    job.skipExisting = line.skipExisting;
    job.quiet = line.quiet;
    // A UsageError raised anywhere in this block, the range check included, ends in the one
    // refusal below with ExitUsage.
    try {
        const ArithmeticChoice arithmetic = ArithmeticOf(line);
        job.arithmetic = arithmetic.arithmetic;
        if (line.arguments.size() != 1)
            throw UsageError(context.command + " needs N, got " + std::to_string(line.arguments.size()) + " arguments");
        const WholeNumber N = ReadWholeNumber("N", line.arguments[0]);
        job.N = ToOrder(N);
        job.threads = ThreadsOf(line);
        // The range of N, checked on every rank alike before any work.
        tableset::VerifyRequest range{job.N, ".", job.arithmetic};
        // The range error is reworded with the number as the user gave it and the chosen
        // arithmetic, then leaves as a UsageError like the others.
        try {
            tableset::CheckVerifyRequest(range);
        } catch (const tableset::OrderOutOfRange& e) {
            throw UsageError(RangeMessage(
                e, N, arithmetic, job.verify ? "checks correctly rounded sets" : "writes correctly rounded tables"));
        }
    } catch (const UsageError& e) { return Refuse(context, ExitUsage, e.what()); }
    return job;
}

// Rank 0's whole run: plans the files, tells the other ranks whether to start, works through
// LeadRun, then turns its Ending into messages and the exit status. The clock starts before the
// planning, so the reported time includes it.
int Lead(const Job& job, const Context& context) {
    const auto start = std::chrono::steady_clock::now();
    // Follow builds the same list from the same N, so an index into it names the same file on
    // every rank.
    const std::vector<tableset::SetFile> order = tableset::HandOutOrder(job.N);
    FilesToDo todo;
    // The go-ahead for every rank: ExitOk, or the status of a refusal.
    int go = ExitOk;
    // A planning failure must not leave this function directly: the other ranks already wait in
    // Follow's broadcast. It becomes a status in `go`, which the broadcast below delivers.
    try {
        todo = PlanJob(job);
    } catch (const tableset::TableFilesPresent& e) {
        go = Refuse(context, ExitFailure,
                    std::string(e.what()) + (e.inTheWay() ? "" : " (--skip-existing writes only the missing files)"));
    } catch (const std::exception& e) { go = Refuse(context, ExitFailure, e.what()); }
    // Pairs with the broadcast in Follow, and has to be reached for a refusal as well as for a
    // go-ahead.
    MPI_Bcast(&go, 1, MPI_INT, 0, MPI_COMM_WORLD);
    if (go != ExitOk) return go;
    std::vector<std::int32_t> toDo;
    for (std::size_t i = 0; i < order.size(); ++i)
        for (const tableset::SetFile& file : todo.files)
            if (file.name == order[i].name) toDo.push_back(static_cast<std::int32_t>(i));

    // verify prints in the order of gaunt-tables verify: table by table,
    // the position file's defects, then the coefficient file's and its
    // figures; a file's lines wait for every file before it.
    const auto setPlace = [&](std::int32_t file) {
        const tableset::SetFile& f = order[static_cast<std::size_t>(file)];
        // Table n takes two neighbouring places counted from 0: for n = 1 the position file is 0
        // and the coefficient file 1; for n = 3 they are 4 and 5.
        return 2 * (f.n - 1) + (f.coefficients ? 1 : 0);
    };
    // Lines of finished files that cannot be printed yet, keyed by their place in the set.
    std::map<int, std::string> waiting;
    // The lowest place not yet printed; everything below it is already out.
    int nextToPrint = 0;
    std::size_t defects = 0;
    const auto onDone = [&](std::int32_t file, const FileResult& result) {
        if (!job.verify) return;
        waiting[setPlace(file)] = result.lines;
        // Prints as far as the places run on without a gap. If place 1 finishes first, nothing is
        // found at 0 and it waits; when place 0 arrives, both are printed and the search stops at
        // 2.
        for (auto at = waiting.find(nextToPrint); at != waiting.end(); at = waiting.find(++nextToPrint)) {
            std::size_t start = 0;
            const std::string& lines = at->second;
            while (start < lines.size()) {
                const std::size_t end = lines.find('\n', start);
                // Each line is one letter for its kind, the text and a newline. For "Eabc\n" the
                // newline is at 4, the text is the 3 characters from 1, and the next line starts
                // at 5. The closing newline is required: without it `end` would be npos and
                // `start` would wrap round to 0.
                const std::string text = lines.substr(start + 1, end - start - 1);
                if (lines[start] == 'E') {
                    // Defects are counted here, as they are printed, and the count decides the
                    // exit status of verify.
                    std::cerr << text << '\n';
                    ++defects;
                } else {
                    std::cout << text << '\n';
                }
                start = end + 1;
            }
            // Only now, since `lines` refers into this entry; the loop then looks up the next
            // place afresh.
            waiting.erase(at);
        }
    };

    // Declared outside the block so that it outlives the progress line, which is gone before the
    // messages below go to the same stream.
    Ending ending;
    {
        // Rank 0's progress: the usual line on a terminal; in a log (as under
        // mpirun, or in a batch job's output) a plain line every 10 s.
        ProgressLine progress(std::cerr, ProgressStyleOf(isatty(STDERR_FILENO) != 0, job.quiet), "files",
                              "gaunt-tables-mpi " + context.command);
        tableset::RunControl control;
        control.threads = job.threads;
        control.progress = [&](const tableset::Progress& p) { progress.Show(p); };
        ending = LeadRun(
            job, order, toDo, control, [] { return StopSignal(); }, onDone);
    }
    const std::string folder = Escaped(job.folder.string());
    const std::string where = " on " + Escaped(ending.file);
    // For all, a broken run tells which files remain; for verify, which writes none, `checked`
    // tells how far it came.
    const std::string kept = "; the files in progress were removed, " + std::to_string(ending.filesDone) +
                             " finished file" + (ending.filesDone == 1 ? " stays" : "s stay") + " in " + folder;
    const std::string checked =
        "; " + std::to_string(ending.filesDone) + " of " + std::to_string(toDo.size()) + " files were checked";
    const std::string prefix = "gaunt-tables-mpi " + context.command + ": rank " + std::to_string(ending.rank);
    if (ending.outcome == Outcome::Failed) {
        std::cerr << prefix << " failed" << where << ": " << Escaped(ending.message) << (job.verify ? checked : kept)
                  << '\n';
        return ExitFailure;
    }
    if (ending.outcome == Outcome::Stopped) {
        // A stop between files has no file to name, so `where` is left out then.
        std::cerr << prefix << " was stopped by " << SignalName(ending.signal)
                  << (ending.file.empty() ? std::string() : where) << (job.verify ? checked : kept) << '\n';
        // A stop by SIGTERM, signal 15, gives 128 + 15 = 143.
        return ExitSignalBase + ending.signal;
    }
    if (!job.quiet) {
        std::uintmax_t bytes = 0;
        // Failures and stops have returned above, so the planned files are also the finished ones
        // and their planned sizes can be summed.
        for (const tableset::SetFile& file : todo.files) bytes += file.bytes;
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        const std::string present =
            todo.skipped > 0 ? ", " + std::to_string(todo.skipped) + " present already" : std::string();
        std::cerr << SummaryLine("gaunt-tables-mpi " + context.command, todo.files.size(),
                                 job.verify ? "checked" : "written", bytes, seconds, job.arithmetic, present)
                  << " by " << context.ranks << (context.ranks == 1 ? " rank\n" : " ranks\n");
    }
    // The verdict goes to standard output even with --quiet, which silences only the progress and
    // the closing line.
    if (job.verify) {
        const std::string what = "verify N = " + std::to_string(job.N) + " in " + folder + ": ";
        if (defects == 0) {
            std::cout << what << toDo.size() << " files, no defect\n";
            return ExitOk;
        }
        std::cout << what << defects << (defects == 1 ? " defect" : " defects") << '\n';
        return ExitFailure;
    }
    std::cout << "all N = " << job.N << " in " << folder << ": " << ending.filesDone << " files written by "
              << context.ranks << (context.ranks == 1 ? " rank" : " ranks");
    if (todo.skipped > 0) std::cout << ", " << todo.skipped << " present already";
    std::cout << '\n';
    return ExitOk;
}

// The counterpart of Lead on every other rank. It returns ExitOk even when the run failed or was
// stopped, because Run replaces its status with rank 0's.
int Follow(const Job& job) {
    int go = ExitOk;
    MPI_Bcast(&go, 1, MPI_INT, 0, MPI_COMM_WORLD);
    if (go != ExitOk) return go;
    // No progress callback is set: rank 0 reports for the whole run.
    tableset::RunControl control;
    control.threads = job.threads;
    FollowRun(job, tableset::HandOutOrder(job.N), control, [] { return StopSignal(); });
    return ExitOk;
}

// Past the command line, each rank takes part in two broadcasts in the same order: the go-ahead
// inside Lead or Follow, then the status here. A path that skipped one would put the ranks out of
// step.
int Run(const std::vector<std::string>& args, Context& context) {
    const std::variant<Job, int> read = ReadJob(args, context);
    // Every rank reads the same command line alike: a refusal needs no word.
    if (const int* status = std::get_if<int>(&read)) return *status;
    const Job& job = std::get<Job>(read);
    int status = context.Leader() ? Lead(job, context) : Follow(job);
    // Rank 0's results are flushed before the broadcast lets the other ranks go.
    std::cout.flush();
    // Every rank leaves with rank 0's status.
    MPI_Bcast(&status, 1, MPI_INT, 0, MPI_COMM_WORLD);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    int provided = 0;
    // Only the main thread of each rank speaks MPI; the library's threads
    // compute and write.
    MPI_Init_thread(&argc, &argv, MPI_THREAD_FUNNELED, &provided);
    Context context;
    MPI_Comm_rank(MPI_COMM_WORLD, &context.rank);
    MPI_Comm_size(MPI_COMM_WORLD, &context.ranks);
    gaunt::cli::InstallStopSignals();
    // The arguments are copied after MPI_Init_thread, which receives argc and argv by address and
    // may change them.
    const int status = Run(std::vector<std::string>(argv + 1, argv + argc), context);
    MPI_Finalize();
    return status;
}
