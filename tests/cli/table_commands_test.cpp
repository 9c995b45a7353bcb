// gaunt-tables coefficients / positions / all: the writers' files, the
// command line's own messages for everything it refuses, resuming with
// --skip-existing, progress on a terminal, and a stop by a signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <functional>

#include "cli_run.h"
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/platform/free_space.h>
#include <gaunt/tableset/table_set.h>
#include <gaunt/tableset/set_plan.h>

#include "exact_tables.h"
#include "table_files.h"
#include "grouped_count.h"

namespace {

using namespace cli_test;

class TableCommands : public ::testing::Test {
protected:
    gaunt::cli::ScratchDir dir;        // where the command writes
    gaunt::cli::ScratchDir reference;  // where the writers write directly

    std::vector<std::string> In(std::vector<std::string> args) const {
        args.push_back("--dir");
        args.push_back(dir.path().string());
        return args;
    }
    std::vector<std::string> Listing() const { return dir.Entries(); }
};

TEST_F(TableCommands, TheFilesAreTheWritersBytesAndTheRunIsQuiet) {
    const CliResult single = RunCli(In({"coefficients", "7", "4"}));
    ASSERT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(single.out + single.err, "") << "nothing printed when not on a terminal";
    WriteReferenceCoefficients(7, 4, reference.path() / CoefficientName(7, 4));
    EXPECT_EQ(ReadFile(dir.path() / CoefficientName(7, 4)), ReadFile(reference.path() / CoefficientName(7, 4)));

    const CliResult all = RunCli(In({"all", "3"}));
    ASSERT_EQ(all.status, 0) << all.err;
    for (int n = 1; n <= 3; ++n) {
        WriteReferenceTable(3, n, reference.path());
        for (const std::string& name : {CoefficientName(3, n), gaunt::positions::PositionFileName(3, n)})
            EXPECT_EQ(ReadFile(dir.path() / name), ReadFile(reference.path() / name)) << name;
    }
    const CliResult positionsOnly = RunCli({"positions", "2", "--dir", reference.path().string()});
    EXPECT_EQ(positionsOnly.status, 0) << positionsOnly.err;
}

TEST_F(TableCommands, RefusalsNameTheArgumentTheValueAndTheRange) {
    // N = 214 correctly rounded: 3,077,598,589,694 bytes, far more than any
    // disk here; the refusal names what they take on this one.
    std::vector<std::uint64_t> sizes;
    for (int n = 1; n <= 214; ++n) {
        sizes.push_back(gaunt::tableset::CoefficientFileBytes(214, n));
        sizes.push_back(gaunt::tableset::PositionFileBytes(214, n));
    }
    const std::uint64_t onDisk =
        gaunt::platform::SpaceOnDisk(sizes, gaunt::platform::FreeSpaceOf(dir.path()).blockSize);
    ASSERT_GE(onDisk, 3077598589694u);
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"coefficients", "21", "1"},
         2,
         "gaunt-tables coefficients: N = 21 is out of range: coefficient tables by the recursion need 1 <= N <= 20 "
         "(beyond, its accuracy test fails);"
         " --arithmetic correctly-rounded writes correctly rounded tables up to N = 214"},
        {{"all", "215", "--exact"},
         2,
         "N = 215 is out of range: correctly rounded coefficient tables need 1 <= N <= 214"},
        {{"positions", "215"}, 2, "N = 215 is out of range: position files need 1 <= N <= 214"},
        {{"coefficients", "5", "6"}, 2, "n = 6 is out of range: the tables of N = 5 have 1 <= n <= 5"},
        {{"coefficients", "5", "0"}, 2, "n = 0 is out of range"},
        {{"all", "0"}, 2, "N = 0 is out of range"},
        {{"all", "-7"}, 2, "N = -7 is out of range"},
        {{"all", "214", "--exact"}, 1, "the files need " + std::to_string(onDisk) + " bytes (3.08 TB), but "},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(In(c.args));
        EXPECT_EQ(run.status, c.status) << c.message;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    }
    EXPECT_TRUE(Listing().empty());
}

// Numbers beyond what the library takes (32 bits) are refused just as an N
// out of range is, echoed as typed; verify names --exact only where a
// correctly rounded set would be accepted.
TEST_F(TableCommands, RangeMessagesInFull) {
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string folder = dir.path().string();
    const Case cases[] = {
        {{"verify", "99999999999", "--dir", folder},
         "gaunt-tables verify: N = 99999999999 is out of range: coefficient tables by the recursion need "
         "1 <= N <= 20 (beyond, its accuracy test fails)\n(see 'gaunt-tables verify --help')\n"},
        {{"verify", "100", "--dir", folder},
         "gaunt-tables verify: N = 100 is out of range: coefficient tables by the recursion need 1 <= N <= 20 "
         "(beyond, its accuracy test fails); --arithmetic correctly-rounded checks correctly rounded sets up to N = "
         "214\n"
         "(see 'gaunt-tables verify --help')\n"},
        {{"all", "--dir", folder, "--", "-3000000000"},
         "gaunt-tables all: N = -3000000000 is out of range: coefficient tables by the recursion need "
         "1 <= N <= 20 (beyond, its accuracy test fails)\n(see 'gaunt-tables all --help')\n"},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(c.args);
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(run.err, c.err);
    }
    EXPECT_TRUE(Listing().empty());
}

TEST_F(TableCommands, TheFolderMustBeOne) {
    // Only the last folder of --dir is made; a missing parent is refused.
    const CliResult absent = RunCli({"all", "2", "--dir", (dir.path() / "absent" / "deeper").string()});
    EXPECT_EQ(absent.status, 1);
    EXPECT_TRUE(Contains(absent.err,
                         "gaunt-tables all: folder " + (dir.path() / "absent" / "deeper").string() + " does not exist"))
        << absent.err;
    const CliResult made = RunCli({"positions", "2", "--dir", (dir.path() / "made").string()});
    EXPECT_EQ(made.status, 0) << made.err;
    EXPECT_TRUE(fs::is_regular_file(dir.path() / "made" / "Tessaly_2_2.dat"));
    WriteFile(dir.path() / "plain", {1});
    const CliResult file = RunCli({"positions", "2", "--dir", (dir.path() / "plain").string()});
    EXPECT_EQ(file.status, 1);
    EXPECT_TRUE(Contains(file.err, "plain is not a folder")) << file.err;
    // A name with control characters is echoed escaped, never raw.
    const CliResult odd = RunCli({"all", "2", "--dir", "bad\n\x1b[31mname/x"});
    EXPECT_TRUE(Contains(odd.err, "folder bad\\n\\x1b[31mname/x does not exist")) << odd.err;
    EXPECT_FALSE(Contains(odd.err, "\x1b")) << odd.err;
}

TEST_F(TableCommands, PresentFilesAreKeptAndSkippingResumes) {
    WriteReferenceTable(3, 2, dir.path());
    const auto before = ReadFile(dir.path() / CoefficientName(3, 2));
    const CliResult refused = RunCli(In({"all", "3"}));
    EXPECT_EQ(refused.status, 1);
    EXPECT_TRUE(Contains(refused.err, "Vorlane_3_2.dat and Tessaly_3_2.dat in " + dir.path().string() +
                                          " exist already; nothing was written (--skip-existing writes only the "
                                          "missing files)"))
        << refused.err;
    EXPECT_EQ(Listing().size(), 2u);

    const CliResult resumed = RunCli(In({"all", "3", "--skip-existing"}));
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(Listing().size(), 6u);
    EXPECT_EQ(ReadFile(dir.path() / CoefficientName(3, 2)), before) << "a present file is never touched";
    EXPECT_EQ(RunCli(In({"coefficients", "3", "2", "--skip-existing"})).status, 0);
}

// --shard K/M: malformed or out of range, or given to a command that
// writes no set, it is refused as a wrong command line, naming the value
// and the rule.
TEST_F(TableCommands, AWrongShardIsRefusedWithTheRule) {
    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::string malformed = "is not of the form K/M: shard K of M, two whole numbers with 1 <= K <= M";
    const std::string range = "is out of range: shard K of M needs 1 <= K <= M";
    const Case cases[] = {
        {{"all", "4", "--shard", "3/2"}, "gaunt-tables all: --shard = 3/2 " + range},
        {{"verify", "4", "--shard", "0/2"}, "gaunt-tables verify: --shard = 0/2 " + range},
        {{"all", "4", "--shard", "-1/3"}, "--shard = -1/3 " + range},
        {{"all", "4", "--shard", "1/0"}, "--shard = 1/0 " + range},
        {{"all", "4", "--shard", "2"}, "--shard = '2' " + malformed},
        {{"all", "4", "--shard", "1/2/3"}, "--shard = '1/2/3' " + malformed},
        {{"all", "4", "--shard", "a/b"}, "--shard = 'a/b' " + malformed},
        {{"all", "4", "--shard", "/2"}, "--shard = '/2' " + malformed},
        {{"positions", "4", "--shard", "1/2"}, "--shard does not apply to the command positions"},
        {{"coefficients", "4", "1", "--shard", "1/2"}, "--shard does not apply to the command coefficients"},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(In(c.args));
        EXPECT_EQ(run.status, 2) << c.message;
        EXPECT_TRUE(Contains(run.err, c.message)) << run.err;
    }
    EXPECT_TRUE(Listing().empty());
}

// Shards written one after the other into one folder make the set; verify
// of a shard checks and counts its own files, verify of the whole the set.
TEST_F(TableCommands, ShardsMakeTheSetAndVerifyShardByShard) {
    for (const char* shard : {"2/3", "3/3", "1/3"}) {
        const CliResult run = RunCli(In({"all", "6", "--exact", "--shard", shard}));
        ASSERT_EQ(run.status, 0) << run.err;
        const CliResult again = RunCli(In({"all", "6", "--exact", "--shard", shard}));
        EXPECT_EQ(again.status, 1) << "a shard's own files present refuse it";
        const CliResult check = RunCli(In({"verify", "6", "--exact", "--shard", shard}));
        EXPECT_EQ(check.status, 0) << check.err;
        const auto K = shard[0] - '0';
        const std::size_t files =
            gaunt::tableset::ShardFiles(6, {K, 3}, gaunt::tableset::Arithmetic::CorrectlyRounded).size();
        EXPECT_TRUE(Contains(check.out, std::string("verify N = 6 shard ") + shard + " in " + dir.path().string() +
                                            ": " + std::to_string(files) + " files, no defect"))
            << check.out;
    }
    const CliResult whole = RunCli(In({"verify", "6", "--exact"}));
    EXPECT_EQ(whole.status, 0) << whole.err;
    EXPECT_TRUE(Contains(whole.out, ": 12 files, no defect")) << whole.out;
    gaunt::cli::ScratchDir one;
    ASSERT_EQ(RunCli({"all", "6", "--exact", "--dir", one.path().string()}).status, 0);
    for (const std::string& name : one.Entries())
        EXPECT_EQ(ReadFile(dir.path() / name), ReadFile(one.path() / name)) << name;
    EXPECT_EQ(Listing(), one.Entries());
}

// Shards of one set share its arithmetic: a shard finds the files the
// other shards left in the folder and refuses, before writing anything,
// to add files of the other arithmetic to them.
TEST_F(TableCommands, AShardRefusesToMixArithmeticsInTheFolder) {
    ASSERT_EQ(RunCli(In({"all", "6", "--shard", "1/2"})).status, 0);
    const std::vector<std::string> before = Listing();
    const CliResult mixed = RunCli(In({"all", "6", "--arithmetic", "correctly-rounded", "--shard", "2/2"}));
    EXPECT_EQ(mixed.status, 1);
    EXPECT_TRUE(Contains(mixed.err, " holds the window's recursion values; this run writes correctly rounded values; "))
        << mixed.err;
    EXPECT_TRUE(Contains(mixed.err, "nothing was written (--arithmetic recursion writes the recursion's)\n"))
        << mixed.err;
    EXPECT_EQ(Listing(), before) << "nothing was written";
    // The same arithmetic completes the set.
    const CliResult second = RunCli(In({"all", "6", "--shard", "2/2"}));
    EXPECT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(RunCli(In({"verify", "6"})).status, 0);
}

// A resume keeps only files of the set it writes: a file of the other
// arithmetic, of the wrong size or of zeros stops it before it writes
// anything, and the message says what the file holds and, for the other
// arithmetic, which option writes that.
TEST_F(TableCommands, AResumeRefusesFilesOfAnotherSet) {
    struct Case {
        std::vector<std::string> args;
        std::function<void(const fs::path&)> put;
        std::string err;
    };
    const Case cases[] = {
        {{"all", "3", "--skip-existing"},
         [](const fs::path& d) { WriteExactReferenceCoefficients(3, 2, d / CoefficientName(3, 2)); },
         " holds correctly rounded values; this run writes the window's recursion values; nothing was written "
         "(--arithmetic correctly-rounded writes correctly rounded ones)\n"},
        {{"coefficients", "3", "2", "--exact", "--skip-existing"},
         [](const fs::path& d) { WriteReferenceCoefficients(3, 2, d / CoefficientName(3, 2)); },
         " holds the window's recursion values; this run writes correctly rounded values; nothing was written "
         "(--arithmetic recursion writes the recursion's)\n"},
        {{"all", "3", "--skip-existing"},
         [](const fs::path& d) {
             WriteFile(d / CoefficientName(3, 2), {1, 2, 3});
         },
         " holds 3 bytes, but the coefficient file for N = 3, n = 2 has 1680; nothing was written\n"},
        {{"positions", "3", "--skip-existing"},
         [](const fs::path& d) {
             WriteFile(d / gaunt::positions::PositionFileName(3, 2), std::vector<unsigned char>(900));
         },
         " holds position records not of the layout of N = 3, n = 2 (record 1 holds 0, should hold -1); nothing was "
         "written\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        for (const std::string& name : Listing()) fs::remove(dir.path() / name);
        c.put(dir.path());
        const std::vector<std::string> before = Listing();
        const CliResult run = RunCli(In(c.args));
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err, "gaunt-tables " + c.args[0] + ": " + before.front() + " in " + dir.path().string() + c.err);
        EXPECT_EQ(Listing(), before) << "nothing was written";
    }
}

// all ends with one line on standard error: the files, their bytes, the
// time and the arithmetic. Its progress is a line rewritten in place on a
// terminal, plain lines in a log (here at every report: the interval is the
// test's); --quiet silences both.
TEST_F(TableCommands, ProgressAndTheClosingSummary) {
    const auto summary = [&](const std::string& err, const char* arithmetic) {
        std::uintmax_t bytes = 0;
        for (const std::string& name : Listing()) bytes += fs::file_size(dir.path() / name);
        const std::string grouped = test_support::GroupedCount(bytes);
        const std::size_t start = err.rfind("gaunt-tables all: 4 files written, ");
        EXPECT_NE(start, std::string::npos) << err;
        if (start == std::string::npos) return;
        const std::string line = err.substr(start);
        EXPECT_TRUE(Contains(line, " (" + grouped + " bytes) in ")) << line;
        EXPECT_EQ(line.substr(line.find(" s, arithmetic ")), std::string(" s, arithmetic ") + arithmetic + "\n")
            << line;
    };
    const auto clear = [&] {
        for (const std::string& name : Listing()) fs::remove(dir.path() / name);
    };

    const CliResult terminal = RunCli(In({"all", "2"}), "", /*terminal=*/true);
    ASSERT_EQ(terminal.status, 0) << terminal.err;
    EXPECT_TRUE(Contains(terminal.err, "[100%] 4 of 4 files done")) << terminal.err;
    EXPECT_TRUE(Contains(terminal.err, "\r\033[Kgaunt-tables all: 4 files written")) << "the line is cleared first";
    summary(terminal.err, "recursion");

    clear();
    setenv("GAUNT_TABLES_PROGRESS_INTERVAL", "0", 1);
    const CliResult log = RunCli(In({"all", "2", "--arithmetic", "correctly-rounded"}));
    unsetenv("GAUNT_TABLES_PROGRESS_INTERVAL");
    ASSERT_EQ(log.status, 0) << log.err;
    EXPECT_EQ(log.err.find('\r'), std::string::npos) << "no terminal control in a log";
    EXPECT_TRUE(Contains(log.err, "gaunt-tables all: 4/4 files done, 100% of the work at ")) << log.err;
    EXPECT_TRUE(Contains(log.err, "% a minute\n")) << log.err;
    summary(log.err, "correctly-rounded");

    clear();
    const CliResult logWithoutProgress = RunCli(In({"all", "2"}));
    EXPECT_EQ(logWithoutProgress.err.find("files done"), std::string::npos) << "at most one line every 10 s";

    for (const bool onTerminal : {true, false}) {
        clear();
        setenv("GAUNT_TABLES_PROGRESS_INTERVAL", "0", 1);
        const CliResult quiet = RunCli(In({"all", "2", "--quiet"}), "", onTerminal);
        unsetenv("GAUNT_TABLES_PROGRESS_INTERVAL");
        EXPECT_EQ(quiet.status, 0);
        EXPECT_EQ(quiet.out + quiet.err, "");
    }
}

// Correctly rounded files: the evaluator's values record for record, in the
// recursion's layout and sizes, and sound to verify --exact alone.
TEST_F(TableCommands, ExactFilesHoldTheEvaluatorsValues) {
    const CliResult run = RunCli(In({"all", "4", "--exact"}));
    ASSERT_EQ(run.status, 0) << run.err;
    for (int n = 1; n <= 4; ++n) {
        EXPECT_EQ(ReadFile(dir.path() / CoefficientName(4, n)), RecordBytes(gaunt::correctly_rounded::Table(4, n)))
            << "n = " << n;
        WriteReferenceTable(4, n, reference.path());
        EXPECT_EQ(fs::file_size(dir.path() / CoefficientName(4, n)),
                  fs::file_size(reference.path() / CoefficientName(4, n)));
        EXPECT_EQ(ReadFile(dir.path() / gaunt::positions::PositionFileName(4, n)),
                  ReadFile(reference.path() / gaunt::positions::PositionFileName(4, n)));
    }
    EXPECT_EQ(RunCli(In({"verify", "4", "--exact"})).status, 0);
    EXPECT_EQ(RunCli(In({"verify", "4"})).status, 1) << "not the recursion's bits";
    // Beyond the recursion's range, one table alone.
    const CliResult single = RunCli(In({"coefficients", "25", "3", "--exact"}));
    EXPECT_EQ(single.status, 0) << single.err;
    EXPECT_EQ(fs::file_size(dir.path() / CoefficientName(25, 3)), 10 * gaunt::positions::SlotCount(25, 3));
}

// A signal that arrived before the first group: nothing is written, and
// the exit status is 128 + the signal.
TEST_F(TableCommands, AStopBySignalEndsTheRunWithItsStatus) {
    std::istringstream in;
    std::ostringstream out, err;
    const gaunt::cli::CommandStreams io{in, out, err, false, {}, [] { return SIGINT; }};
    const int status = gaunt::cli::RunGauntTables(In({"all", "20"}), io);
    EXPECT_EQ(status, 128 + SIGINT);
    EXPECT_TRUE(Contains(err.str(),
                         "gaunt-tables all: stopped by SIGINT; the files in progress were removed, "
                         "0 finished files stay in "))
        << err.str();
    EXPECT_TRUE(Listing().empty());
}

}  // namespace
