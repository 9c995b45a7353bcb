// gaunt-tables as a whole process, as a shell starts it: what signals,
// file size limits, a full device, a killed process and a huge file do to
// a run, and what they leave on disk.
#include <gtest/gtest.h>

#include <algorithm>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "complete_files.h"
#include "contains.h"
#include "table_files.h"

namespace {

using namespace cli_test;
using namespace std::chrono_literals;

struct Finished {
    int status = -1;  // exit status, or 128 + signal when killed
    std::string err;
    long maxResidentKiB = 0;
};

// One run of the program with its standard streams where a test wants
// them; standard error goes to a file that Wait() reads.
class Child {
public:
    struct Options {
        int in = -1;   // standard input (default: /dev/null)
        int out = -1;  // standard output (default: /dev/null)
        std::optional<rlim_t> fileSizeLimit = {};
        // Signals the child starts with ignored, as nohup or a shell's
        // background job hands them on.
        std::vector<int> ignored = {};
    };

    Child(const std::vector<std::string>& args, const Options& options) : errFile_(errDir_.path() / "err") {
        pid_ = fork();
        if (pid_ != 0) return;
        const int devNull = open("/dev/null", O_RDWR);
        dup2(options.in >= 0 ? options.in : devNull, STDIN_FILENO);
        dup2(options.out >= 0 ? options.out : devNull, STDOUT_FILENO);
        const int err = open(errFile_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, STDERR_FILENO);
        // Nothing else of the test's: a pipe end kept open here would keep
        // the child from ever seeing its reader leave.
        for (int fd = 3; fd < 1024; ++fd)
            if (fd != err) close(fd);
        if (options.fileSizeLimit) {
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        for (const int signal : options.ignored) ::signal(signal, SIG_IGN);
        std::vector<char*> argv{const_cast<char*>(GAUNT_TABLES_PROGRAM)};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(GAUNT_TABLES_PROGRAM, argv.data());
        _exit(127);
    }

    void Signal(int signal) const { kill(pid_, signal); }

    Finished Wait() const {
        int raw = 0;
        rusage usage{};
        wait4(pid_, &raw, 0, &usage);
        Finished finished;
        finished.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
        std::ifstream err(errFile_);
        std::stringstream text;
        text << err.rdbuf();
        finished.err = text.str();
        finished.maxResidentKiB = usage.ru_maxrss;
        return finished;
    }

private:
    gaunt::cli::ScratchDir errDir_;
    fs::path errFile_;
    pid_t pid_ = -1;
};

Finished RunToEnd(const std::vector<std::string>& args, const Child::Options& options = {}) {
    return Child(args, options).Wait();
}

// Waits until `file` exists (or a few seconds have passed).
bool AppearsSoon(const fs::path& file) {
    for (int i = 0; i < 5000; ++i) {
        if (fs::exists(file)) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

TEST(Process, AFailedWriteToStandardOutputIsReported) {
    const int full = open("/dev/full", O_WRONLY);
    ASSERT_GE(full, 0);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"coefficient", "0", "1", "0", "1", "0"}, std::vector<std::string>{"--help"}}) {
        const Finished run = RunToEnd(args, {.out = full});
        EXPECT_EQ(run.status, 1) << args[0];
        EXPECT_TRUE(Contains(run.err, "gaunt-tables: standard output could not be written: No space left on device"))
            << run.err;
    }
    close(full);
}

// Under `ulimit -f`, the write that passes the limit fails (SIGXFSZ is
// ignored), the run says why, and no file remains.
TEST(Process, AFileSizeLimitFailsTheWriteWithTheSystemsReason) {
    gaunt::cli::ScratchDir dir;
    const Finished run = RunToEnd({"coefficients", "20", "20", "--dir", dir.path()}, {.fileSizeLimit = 100000});
    EXPECT_EQ(run.status, 1) << run.err;
    EXPECT_TRUE(Contains(run.err, "Vorlane_20_20.dat: File too large")) << run.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

// SIGHUP (a dropped connection), SIGTERM and SIGINT end a run as Ctrl-C
// does: 128 + the signal, finished files stay complete, the files in
// progress are gone, and the run resumes with --skip-existing.
TEST(Process, StopSignalsEndARunAndItResumes) {
    for (const int signal : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(strsignal(signal));
        gaunt::cli::ScratchDir dir;
        const Child child({"all", "20", "--threads", "1", "--dir", dir.path()}, {});
        ASSERT_TRUE(AppearsSoon(dir.path() / gaunt::positions::PositionFileName(20, 20)))
            << "the first file of the run";
        child.Signal(signal);
        const Finished run = child.Wait();
        EXPECT_EQ(run.status, 128 + signal) << run.err;
        EXPECT_TRUE(Contains(run.err, "the files in progress were removed")) << run.err;
        ExpectOnlyCompleteFiles(dir.path(), 20);
        EXPECT_EQ(RunToEnd({"all", "20", "--skip-existing", "--dir", dir.path()}).status, 0);
        EXPECT_EQ(RunToEnd({"verify", "20", "--dir", dir.path()}).status, 0);
    }
}

// A set interrupted in one arithmetic and resumed in the other would mix
// them: the resume stops before writing anything, naming a file and what
// it holds, and the resume in the set's own arithmetic completes it.
TEST(Process, AnInterruptedSetResumesOnlyInItsOwnArithmetic) {
    struct Case {
        const char* first;            // the interrupted run's arithmetic option, or none
        std::string holds, resumeBy;  // what a resume in the other arithmetic is told
    };
    for (const Case& c :
         {Case{"--exact", "holds correctly rounded values; this run writes the window's recursion values;",
               "nothing was written (--arithmetic correctly-rounded writes correctly rounded ones)\n"},
          Case{"", "holds the window's recursion values; this run writes correctly rounded values;",
               "nothing was written (--arithmetic recursion writes the recursion's)\n"}}) {
        const std::string first = c.first;
        const std::string second = first.empty() ? "--exact" : "";
        SCOPED_TRACE(first.empty() ? "interrupted by the recursion" : "interrupted correctly rounded");
        gaunt::cli::ScratchDir dir;
        const auto run = [&](const std::string& arithmetic, bool skip) {
            std::vector<std::string> args{"all", "20", "--threads", "1", "--dir", dir.path()};
            if (!arithmetic.empty()) args.push_back(arithmetic);
            if (skip) args.push_back("--skip-existing");
            return args;
        };
        {
            const Child child(run(first, false), {});
            ASSERT_TRUE(AppearsSoon(dir.path() / CoefficientName(20, 20))) << "a coefficient file of the run";
            child.Signal(SIGINT);
            child.Wait();
        }
        const std::vector<std::string> interrupted = dir.Entries();
        const Finished mixed = RunToEnd(run(second, true));
        EXPECT_EQ(mixed.status, 1);
        EXPECT_TRUE(Contains(mixed.err, "gaunt-tables all: Vorlane_20_")) << mixed.err;
        EXPECT_TRUE(Contains(mixed.err, c.holds)) << mixed.err;
        EXPECT_TRUE(Contains(mixed.err, c.resumeBy)) << mixed.err;
        EXPECT_EQ(dir.Entries(), interrupted) << "the resume wrote files";

        EXPECT_EQ(RunToEnd(run(first, true)).status, 0);
        std::vector<std::string> verify{"verify", "20", "--dir", dir.path()};
        if (!first.empty()) verify.push_back(first);
        const Finished check = RunToEnd(verify);
        EXPECT_EQ(check.status, 0) << check.err;
    }
}

// --dir replaced by a symbolic link to another folder while a run writes:
// the run goes on in the folder it opened, and the set stays whole there.
TEST(Process, AFolderSwappedByALinkKeepsTheSetWhole) {
    gaunt::cli::ScratchDir dir;
    const fs::path first = dir.path() / "first", second = dir.path() / "second", link = dir.path() / "tables";
    fs::create_directory(first);
    fs::create_directory(second);
    fs::create_directory_symlink(first, link);
    const Child child({"all", "20", "--threads", "1", "--dir", link}, {});
    ASSERT_TRUE(AppearsSoon(first / gaunt::positions::PositionFileName(20, 20))) << "the first file of the run";
    // Put in place at once, as `ln -sfn` does.
    fs::create_directory_symlink(second, dir.path() / "swap");
    fs::rename(dir.path() / "swap", link);
    const Finished run = child.Wait();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_empty(second)) << "files went into the folder the link names later";
    EXPECT_EQ(RunToEnd({"verify", "20", "--dir", first}).status, 0);
}

// Killed outright: no file is left incomplete under its name, nothing
// blocks the next run, and the set then checks out.
TEST(Process, AKilledRunLeavesNoPartialFile) {
    for (const auto delay : {0ms, 2ms, 20ms}) {
        gaunt::cli::ScratchDir dir;
        const Child child({"all", "20", "--threads", "2", "--dir", dir.path()}, {});
        std::this_thread::sleep_for(delay);
        child.Signal(SIGKILL);
        EXPECT_EQ(child.Wait().status, 128 + SIGKILL);
        ExpectOnlyCompleteFiles(dir.path(), 20);
        EXPECT_EQ(RunToEnd({"all", "20", "--skip-existing", "--dir", dir.path()}).status, 0);
        EXPECT_EQ(RunToEnd({"verify", "20", "--dir", dir.path()}).status, 0);
    }
}

// A sparse coefficient file of 2 GB: refused by its size without being
// read, so the check ends at once with little more memory than the check of
// the sound set takes (a sanitizer's shadow memory counts in both).
TEST(Process, VerifyNeverReadsAFileOfTheWrongSize) {
    gaunt::cli::ScratchDir dir;
    ASSERT_EQ(RunToEnd({"all", "3", "--dir", dir.path()}).status, 0);
    const Finished sound = RunToEnd({"verify", "3", "--dir", dir.path()});
    ASSERT_EQ(sound.status, 0) << sound.err;
    fs::resize_file(dir.path() / CoefficientName(3, 2), std::uintmax_t{2} << 30);
    const Finished run = RunToEnd({"verify", "3", "--dir", dir.path()});
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "DEFECT Vorlane_3_2.dat: 2147483648 bytes, the file for N = 3, n = 2 has 1680"))
        << run.err;
    EXPECT_LT(run.maxResidentKiB, sound.maxResidentKiB + 64 * 1024) << "resident memory in KiB";
}

// A batch answers each line as soon as it is read, and a hang-up while it
// waits for the next line ends it with 128 + SIGHUP.
TEST(Process, ABatchAnswersAtOnceAndStopsOnHangup) {
    int input[2], output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    const Child child({"coefficient", "--batch"}, {.in = input[0], .out = output[1]});
    close(input[0]);
    close(output[1]);
    ASSERT_EQ(write(input[1], "0 1 0 1 0\n", 10), 10);
    char answer[64] = {};
    const ssize_t got = read(output[0], answer, sizeof answer - 1);
    EXPECT_EQ(std::string(answer, got > 0 ? static_cast<std::size_t>(got) : 0),
              "a(0,1,0,1,0) = 3.3333333333333333334e-01\n");
    child.Signal(SIGHUP);
    EXPECT_EQ(child.Wait().status, 128 + SIGHUP);
    close(input[1]);
    close(output[0]);
}

// Under nohup (SIGHUP ignored) or as a script's background job (SIGINT
// ignored) the signals ignored at start stay ignored: the batch answers on
// after both arrive, while SIGTERM still stops it and names itself.
TEST(Process, SignalsIgnoredAtStartStayIgnored) {
    int input[2], output[2];
    ASSERT_EQ(pipe(input), 0);
    ASSERT_EQ(pipe(output), 0);
    const Child child({"coefficient", "--batch"}, {.in = input[0], .out = output[1], .ignored = {SIGHUP, SIGINT}});
    close(input[0]);
    close(output[1]);
    const auto ask = [&](const std::string& line) {
        EXPECT_EQ(write(input[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        char answer[64] = {};
        const ssize_t got = read(output[0], answer, sizeof answer - 1);
        return std::string(answer, got > 0 ? static_cast<std::size_t>(got) : 0);
    };
    EXPECT_EQ(ask("0 1 0 1 0\n"), "a(0,1,0,1,0) = 3.3333333333333333334e-01\n");
    child.Signal(SIGHUP);
    child.Signal(SIGINT);
    EXPECT_EQ(ask("0 1 0 1 2\n"), "a(0,1,0,1,2) = 6.666666666666666667e-01\n") << "the batch went on";
    child.Signal(SIGTERM);
    const Finished run = child.Wait();
    EXPECT_EQ(run.status, 128 + SIGTERM);
    EXPECT_EQ(run.err, "gaunt-tables coefficient: stopped by SIGTERM after line 2\n");
    close(input[1]);
    close(output[0]);
}

// A table run under nohup goes on to the end when the terminal hangs up,
// and its log ends with the summary.
TEST(Process, ARunUnderNohupOutlivesAHangup) {
    gaunt::cli::ScratchDir dir;
    const Child child({"all", "20", "--threads", "1", "--dir", dir.path()}, {.ignored = {SIGHUP, SIGINT}});
    ASSERT_TRUE(AppearsSoon(dir.path() / gaunt::positions::PositionFileName(20, 20))) << "the first file of the run";
    child.Signal(SIGHUP);
    child.Signal(SIGINT);
    const Finished run = child.Wait();
    EXPECT_EQ(run.status, 0) << run.err;
    // Its log holds what the run did, in one line.
    EXPECT_TRUE(run.err.starts_with("gaunt-tables all: 40 files written, ")) << run.err;
    EXPECT_TRUE(run.err.ends_with(" s, arithmetic recursion\n")) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(RunToEnd({"verify", "20", "--dir", dir.path()}).status, 0);
}

// Standard output that fails while a batch reads on (a full device, or a
// closed pipe whose SIGPIPE is ignored): the batch ends with that failure
// alone. The input is longer than one 64 KiB block of input, so that a line
// stands cut at the block's end when the write fails; it is valid and never
// reported.
TEST(Process, AFailedWriteEndsABatchWithThatFailureAlone) {
    gaunt::cli::ScratchDir dir;
    {
        std::ofstream lines(dir.path() / "lines");
        for (int i = 0; i < 20000; ++i) lines << "0 1 0 1 0\n";
    }
    struct Case {
        const char* output;
        std::string reason;
    };
    for (const Case& c : {Case{"/dev/full", "No space left on device"}, Case{"a closed pipe", "Broken pipe"}}) {
        SCOPED_TRACE(c.output);
        const int in = open((dir.path() / "lines").c_str(), O_RDONLY);
        int out = -1;
        if (c.reason == "Broken pipe") {
            int output[2];
            ASSERT_EQ(pipe(output), 0);
            close(output[0]);
            out = output[1];
        } else {
            out = open(c.output, O_WRONLY);
        }
        const Finished run = RunToEnd({"coefficient", "--batch"}, {.in = in, .out = out, .ignored = {SIGPIPE}});
        close(in);
        close(out);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "gaunt-tables: standard output could not be written: " + c.reason + "\n");
    }
}

// A reader that goes away (`| head -1`): the batch ends with 128 + SIGPIPE
// and says nothing.
TEST(Process, ABatchWhoseReaderLeavesEndsQuietly) {
    gaunt::cli::ScratchDir dir;
    {
        std::ofstream lines(dir.path() / "lines");
        for (int i = 0; i < 200000; ++i) lines << "0 1 0 1 0\n";
    }
    int output[2];
    ASSERT_EQ(pipe(output), 0);
    const int in = open((dir.path() / "lines").c_str(), O_RDONLY);
    const Child child({"coefficient", "--batch"}, {.in = in, .out = output[1]});
    close(output[1]);
    close(in);
    char first[16];
    ASSERT_GT(read(output[0], first, sizeof first), 0);
    close(output[0]);
    const Finished run = child.Wait();
    EXPECT_EQ(run.status, 128 + SIGPIPE);
    EXPECT_EQ(run.err, "");
}

}  // namespace
