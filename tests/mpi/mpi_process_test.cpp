// gaunt-tables-mpi as a job runs it: mpirun with three ranks on this
// machine. The set is the one-process set byte for byte and its check
// prints what gaunt-tables verify prints; a rank that fails ends the run on
// every rank with the rank and the file named; a rank stopped or killed
// leaves only complete files, and a rerun with --skip-existing finishes.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <regex>
#include <sstream>
#include <thread>

#include "complete_files.h"
#include "contains.h"
#include "table_files.h"

namespace {

using namespace cli_test;
using namespace std::chrono_literals;

constexpr int Ranks = 3;

std::string ReadText(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Finished {
    int status = -1;  // exit status, or 128 + signal when killed
    std::string out, err;
};

// One program run, as mpirun's ranks (Ranks of them, each on `threads`
// threads) or as gaunt-tables itself, its output kept in files.
class Job {
public:
    struct Options {
        bool mpi = true;
        // Each rank's exit status goes into this file, "rank R: S" per line.
        std::optional<fs::path> rankStatuses = std::nullopt;
    };

    Job(const std::vector<std::string>& args, const Options& options) {
        std::vector<std::string> words;
        if (options.mpi) {
            words = {MPIRUN_PROGRAM, "--oversubscribe", "-n", std::to_string(Ranks)};
            if (geteuid() == 0) words.insert(words.begin() + 1, "--allow-run-as-root");
            if (options.rankStatuses)
                // mpirun ends the other ranks once one has exited non-zero:
                // the shell outlives that to write down the rank's status.
                words.insert(words.end(),
                             {"sh", "-c",
                              "trap '' TERM INT HUP; \"$0\" \"$@\"; s=$?; echo \"rank $OMPI_COMM_WORLD_RANK: $s\" >> " +
                                  options.rankStatuses->string() + "; exit $s"});
            words.push_back(GAUNT_TABLES_MPI_PROGRAM);
        } else {
            words.push_back(GAUNT_TABLES_PROGRAM);
        }
        words.insert(words.end(), args.begin(), args.end());
        pid_ = fork();
        if (pid_ != 0) return;
        const int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(open((logs_.path() / "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
        dup2(open((logs_.path() / "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }

    pid_t pid() const { return pid_; }

    Finished Wait() const {
        int raw = 0;
        waitpid(pid_, &raw, 0);
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw), ReadText(logs_.path() / "out"),
                ReadText(logs_.path() / "err")};
    }

private:
    gaunt::cli::ScratchDir logs_;
    pid_t pid_ = -1;
};

Finished RunJob(const std::vector<std::string>& args, const Job::Options& options = {}) {
    return Job(args, options).Wait();
}

// The ranks mpirun started: its children running the program.
std::vector<pid_t> RanksOf(pid_t mpirun) {
    std::vector<pid_t> ranks;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        const std::string stat = ReadText(entry.path() / "stat");
        // pid (comm) state ppid ...
        const std::size_t close = stat.rfind(')');
        if (close == std::string::npos) continue;
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        if (parent == mpirun && Contains(stat, "(gaunt-tables-mp")) ranks.push_back(std::stoi(name));
    }
    return ranks;
}

bool AppearsSoon(const fs::path& file) {
    for (int i = 0; i < 20000; ++i) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

void ExpectSameFiles(const gaunt::cli::ScratchDir& a, const gaunt::cli::ScratchDir& b) {
    ASSERT_EQ(a.Entries(), b.Entries());
    for (const std::string& name : a.Entries())
        EXPECT_TRUE(ReadFile(a.path() / name) == ReadFile(b.path() / name)) << name;
}

// The set of three ranks is the set of one process, for both arithmetics,
// and its check prints, line for line, what gaunt-tables verify prints.
TEST(MpiRuns, TheSetAndItsCheckAreThoseOfOneProcess) {
    struct Case {
        std::string N;
        std::vector<std::string> exact;
    };
    for (const Case& c : {Case{"9", {}}, Case{"12", {"--exact"}}}) {
        SCOPED_TRACE("N = " + c.N + (c.exact.empty() ? "" : " --exact"));
        gaunt::cli::ScratchDir ranks, one;
        std::vector<std::string> all{"all", c.N, "--threads", "1"};
        all.insert(all.end(), c.exact.begin(), c.exact.end());
        const auto in = [&](std::vector<std::string> args, const gaunt::cli::ScratchDir& dir) {
            args.insert(args.end(), {"--dir", dir.path().string()});
            return args;
        };
        const Finished written = RunJob(in(all, ranks));
        ASSERT_EQ(written.status, 0) << written.err;
        EXPECT_TRUE(Contains(written.out, "files written by 3 ranks")) << written.out;
        // Rank 0 ends the log with the run's summary, once.
        const std::string summary = "gaunt-tables-mpi all: " + std::to_string(2 * std::stoi(c.N)) + " files written, ";
        EXPECT_TRUE(Contains(written.err, summary)) << written.err;
        EXPECT_EQ(written.err.find(summary), written.err.rfind(summary)) << written.err;
        EXPECT_TRUE(Contains(written.err, std::string(" s, arithmetic ") +
                                              (c.exact.empty() ? "recursion" : "correctly-rounded") + " by 3 ranks\n"))
            << written.err;
        ASSERT_EQ(RunJob(in(all, one), {.mpi = false}).status, 0);
        ExpectSameFiles(ranks, one);

        // Quiet: the lines of the check alone, without the closing summaries.
        std::vector<std::string> verify{"verify", c.N, "--quiet"};
        verify.insert(verify.end(), c.exact.begin(), c.exact.end());
        const Finished mpiCheck = RunJob(in(verify, ranks));
        const Finished check = RunJob(in(verify, ranks), {.mpi = false});
        EXPECT_EQ(mpiCheck.status, 0) << mpiCheck.err;
        EXPECT_EQ(mpiCheck.out, check.out);
        EXPECT_TRUE(Contains(check.out, "no defect")) << check.out;

        // A damaged file: found by whichever rank checks it, printed where
        // gaunt-tables prints it.
        const fs::path damaged = ranks.path() / gaunt::positions::PositionFileName(std::stoi(c.N), 2);
        std::vector<unsigned char> bytes = ReadFile(damaged);
        bytes[4] ^= 1;
        fs::remove(damaged);
        WriteFile(damaged, bytes);
        const Finished mpiDefect = RunJob(in(verify, ranks));
        const Finished defect = RunJob(in(verify, ranks), {.mpi = false});
        EXPECT_EQ(mpiDefect.status, 1);
        EXPECT_EQ(mpiDefect.out, defect.out);
        EXPECT_TRUE(Contains(mpiDefect.err, defect.err)) << mpiDefect.err << "\nnot\n" << defect.err;
    }
}

// A wrong command line is refused by every rank alike, before any work,
// and said once, by rank 0.
TEST(MpiRuns, AWrongCommandLineIsRefusedOnceWithStatusTwo) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const Case cases[] = {
        // The driver's own commands only, not those of gaunt-tables.
        {{"positions", "3"}, "gaunt-tables-mpi: unknown command 'positions': the commands are all and verify\n"},
        {{"bogus"}, "gaunt-tables-mpi: unknown command 'bogus': the commands are all and verify\n"},
        {{}, "gaunt-tables-mpi: a command is needed: all or verify\n"},
        {{"all", "3", "--shard", "1/2"}, "gaunt-tables-mpi all: --shard does not apply"},
        {{"all", "21"},
         "gaunt-tables-mpi all: N = 21 is out of range: coefficient tables by the recursion need "
         "1 <= N <= 20 (beyond, its accuracy test fails);"
         " --arithmetic correctly-rounded writes correctly rounded tables"},
        {{"verify", "x"}, "gaunt-tables-mpi verify: N = 'x' is not a whole number"},
    };
    for (const Case& c : cases) {
        const Finished run = RunJob(c.args);
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
        EXPECT_EQ(run.err.find(c.message), run.err.rfind(c.message)) << "said by one rank only:\n" << run.err;
    }
}

// Refused as a whole before any rank writes (a file's name taken by a
// folder), or failing mid-way on some rank (the same, once under way): every rank
// exits non-zero, the message names the rank and the file, only complete
// files stay, and a rerun with --skip-existing finishes the set.
TEST(MpiRuns, AFailureEndsTheRunOnEveryRankNamingRankAndFile) {
    gaunt::cli::ScratchDir dir, logs;
    const std::vector<std::string> all{"all", "20", "--threads", "1", "--dir", dir.path().string()};
    fs::create_directory(dir.path() / CoefficientName(20, 3));
    const fs::path statuses = logs.path() / "refused";
    const Finished refused = RunJob(all, {.rankStatuses = statuses});
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.err, "Vorlane_20_3.dat in " + dir.path().string() + " is not a regular file"))
        << refused.err;
    EXPECT_EQ(ReadText(statuses).size(), 3 * std::string("rank 0: 1\n").size()) << ReadText(statuses);
    EXPECT_TRUE(Contains(ReadText(statuses), "rank 1: 1")) << ReadText(statuses);
    fs::remove(dir.path() / CoefficientName(20, 3));
    EXPECT_EQ(dir.Entries().size(), 0u);

    // The smallest file, handed out last, finds its name taken by a folder
    // made once the run is under way: whichever rank gets it fails.
    const fs::path failedStatuses = logs.path() / "failed";
    const fs::path smallest = dir.path() / gaunt::positions::PositionFileName(20, 1);
    const Job job(all, {.rankStatuses = failedStatuses});
    ASSERT_TRUE(AppearsSoon(dir.path() / CoefficientName(20, 20))) << "the first file of the run";
    fs::create_directory(smallest);
    const Finished failed = job.Wait();
    EXPECT_EQ(failed.status, 1);
    EXPECT_TRUE(std::regex_search(failed.err, std::regex("gaunt-tables-mpi all: rank [012] failed on "
                                                         "Tessaly_20_1\\.dat: .*Tessaly_20_1\\.dat")))
        << failed.err;
    const std::string each = ReadText(failedStatuses);
    for (const char* rank : {"rank 0: 1", "rank 1: 1", "rank 2: 1"}) EXPECT_TRUE(Contains(each, rank)) << each;
    fs::remove(smallest);
    ExpectOnlyCompleteFiles(dir.path(), 20);

    const Finished resumed = RunJob({"all", "20", "--skip-existing", "--dir", dir.path().string()});
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(RunJob({"verify", "20", "--dir", dir.path().string()}, {.mpi = false}).status, 0);
}

// One rank stopped by SIGTERM (as a scheduler ends a job) or killed
// outright, once files are being written: the run ends, no partial file
// stays, and --skip-existing finishes the set.
TEST(MpiRuns, AStoppedOrKilledRankLeavesOnlyCompleteFiles) {
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(strsignal(signal));
        gaunt::cli::ScratchDir dir;
        const Job job({"all", "20", "--threads", "1", "--dir", dir.path().string()}, {});
        ASSERT_TRUE(AppearsSoon(dir.path() / CoefficientName(20, 20))) << "the first file of the run";
        const std::vector<pid_t> ranks = RanksOf(job.pid());
        ASSERT_EQ(ranks.size(), static_cast<std::size_t>(Ranks));
        kill(ranks.back(), signal);
        const Finished ended = job.Wait();
        EXPECT_NE(ended.status, 0);
        if (signal == SIGTERM) {
            EXPECT_EQ(ended.status, 128 + SIGTERM) << ended.err;
            EXPECT_TRUE(std::regex_search(ended.err, std::regex("rank [012] was stopped by SIGTERM"))) << ended.err;
        }
        ExpectOnlyCompleteFiles(dir.path(), 20);
        EXPECT_EQ(RunJob({"all", "20", "--skip-existing", "--dir", dir.path().string()}).status, 0);
        EXPECT_EQ(RunJob({"verify", "20", "--dir", dir.path().string()}, {.mpi = false}).status, 0);
    }
}

}  // namespace
