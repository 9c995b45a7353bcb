// gaunt-tables coefficients / positions / all: the files are the writers'
// files byte for byte, with the same refusals, and a failed or stopped run
// leaves nothing half written.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "interrupt.h"
#include "table_files.h"

namespace {

using namespace cli_test;

class TableCommands : public ::testing::Test {
protected:
    gaunt_cli::ScratchDir dir;        // where the command writes
    gaunt_cli::ScratchDir reference;  // where the writers write directly

    std::vector<std::string> In(std::vector<std::string> args) {
        args.push_back("--dir");
        args.push_back(dir.path().string());
        return args;
    }
    std::vector<std::string> Listing() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(TableCommands, CoefficientFilesAreTheGeneratorsBytes) {
    const int cases[][2] = {{1, 1}, {2, 2}, {3, 2}, {5, 5}, {7, 4}, {20, 1}};
    for (const auto& [N, n] : cases) {
        const CliResult run = RunCli(In({"coefficients", std::to_string(N), std::to_string(n)}));
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << "quiet when not on a terminal";
        WriteReferenceCoefficients(N, n, reference.path() / CoefficientName(N, n));
        const auto written = ReadFile(dir.path() / CoefficientName(N, n));
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(written, ReadFile(reference.path() / CoefficientName(N, n))) << "N = " << N << ", n = " << n;
    }
}

TEST_F(TableCommands, CoefficientsRefusesWhatTheWindowRefuses) {
    struct Case { std::vector<std::string> args; std::string named; };
    const Case cases[] = {
        {{"coefficients", "21", "1"}, "N: Nl should be in the range of 0<=Nl<=20"},
        {{"coefficients", "5", "6"}, "Nl and n must be an integer values! 0<n<=N!"},
        {{"coefficients", "5", "0"}, "Nl and n must be an integer values! 0<n<=N!"},
        {{"coefficients", "0", "1"}, "Nl and n must be an integer values! 0<n<=N!"},
        {{"coefficients", "abc", "1"}, "N must be an integer, not 'abc'"},
        {{"coefficients", "5"}, "missing argument n"},
    };
    for (const Case& c : cases) {
        const CliResult run = RunCli(In(c.args));
        EXPECT_EQ(run.status, 2);
        EXPECT_TRUE(Contains(run.err, c.named)) << run.err;
    }
    EXPECT_TRUE(Listing().empty());
    const CliResult noFolder = RunCli({"coefficients", "2", "1", "--dir", (dir.path() / "absent").string()});
    EXPECT_EQ(noFolder.status, 2);
    EXPECT_TRUE(Contains(noFolder.err, "is not a folder")) << noFolder.err;
}

TEST_F(TableCommands, AnExistingCoefficientFileIsLeftAsItIs) {
    const fs::path file = dir.path() / CoefficientName(3, 2);
    WriteFile(file, {1, 2, 3});
    const CliResult run = RunCli(In({"coefficients", "3", "2"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, file.string() + ": File already exists! We will not do the same work again!"))
        << run.err;
    EXPECT_EQ(ReadFile(file), (std::vector<unsigned char>{1, 2, 3}));
}

// Ctrl-C reaches the generator as its stop request: no partial file stays.
TEST_F(TableCommands, AnInterruptedRunLeavesNoFile) {
    gaunt_cli::RequestInterrupt();
    const CliResult coefficients = RunCli(In({"coefficients", "20", "20"}));
    const CliResult all = RunCli(In({"all", "3"}));
    gaunt_cli::ClearInterrupt();
    EXPECT_EQ(coefficients.status, 1);
    EXPECT_TRUE(Contains(coefficients.err, "stopped by an interrupt")) << coefficients.err;
    EXPECT_EQ(all.status, 1);
    EXPECT_TRUE(Listing().empty());
}

// A file name the generator cannot create: its warning, no file, failure.
TEST_F(TableCommands, AFailedRunReportsTheGeneratorsWarning) {
    fs::create_directory(dir.path() / CoefficientName(2, 1));  // a folder of that name
    const CliResult run = RunCli(In({"coefficients", "2", "1"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "WARNING! Backward Recursion for Gaunt Coefficients failed")) << run.err;
    EXPECT_TRUE(fs::is_directory(dir.path() / CoefficientName(2, 1)));
}

TEST_F(TableCommands, PositionFilesAreTheWritersBytes) {
    const CliResult run = RunCli(In({"positions", "4"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(Listing().size(), 4u);
    for (int n = 1; n <= 4; ++n) {
        const std::string name = positions::PositionFileName(4, n);
        positions::WritePositionFile(4, n, reference.path() / name);
        EXPECT_EQ(ReadFile(dir.path() / name), ReadFile(reference.path() / name)) << name;
    }
}

// As in the position tool: the run stops at the first existing file, the
// files before it stay, the existing one is untouched.
TEST_F(TableCommands, PositionsStopsAtAnExistingFile) {
    WriteFile(dir.path() / positions::PositionFileName(4, 3), {7});
    const CliResult run = RunCli(In({"positions", "4"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "File Tessaly_4_3.dat already exists! Process aborted!")) << run.err;
    EXPECT_EQ(Listing(), (std::vector<std::string>{"Tessaly_4_1.dat", "Tessaly_4_2.dat", "Tessaly_4_3.dat"}));
    EXPECT_EQ(ReadFile(dir.path() / positions::PositionFileName(4, 3)), std::vector<unsigned char>{7});
}

TEST_F(TableCommands, PositionsAndAllTakeOnlyTheTablesWiscombeNumbers) {
    for (const std::string command : {"positions", "all", "verify"}) {
        const CliResult high = RunCli(In({command, "21"}));
        EXPECT_EQ(high.status, 2) << command;
        EXPECT_TRUE(Contains(high.err, "N: Nl should be in the range of 0<=Nl<=20")) << high.err;
        const CliResult low = RunCli(In({command, "0"}));
        EXPECT_EQ(low.status, 2) << command;
        const CliResult extra = RunCli(In({command, "3", "2"}));
        EXPECT_EQ(extra.status, 2) << command;
        EXPECT_TRUE(Contains(extra.err, "unexpected argument '2'")) << extra.err;
    }
    EXPECT_TRUE(Listing().empty());
}

TEST_F(TableCommands, AllWritesBothKindsForEverySplitValue) {
    const CliResult run = RunCli(In({"all", "3"}));
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "") << "no progress line when not on a terminal";
    EXPECT_EQ(Listing().size(), 6u);
    for (int n = 1; n <= 3; ++n) {
        WriteReferenceTable(3, n, reference.path());
        for (const std::string& name : {CoefficientName(3, n), positions::PositionFileName(3, n)})
            EXPECT_EQ(ReadFile(dir.path() / name), ReadFile(reference.path() / name)) << name;
    }
}

TEST_F(TableCommands, AllShowsProgressOnATerminal) {
    const CliResult run = RunCli(In({"all", "2"}), /*terminal=*/true);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.err, "[100%]")) << run.err;
    EXPECT_TRUE(Contains(run.err, "Vorlane_2_1.dat")) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - 4), "\r\033[K") << "the line is cleared at the end";
}

TEST_F(TableCommands, AllWritesNothingWhenAnyFileExists) {
    WriteFile(dir.path() / positions::PositionFileName(3, 3), {7});
    const CliResult run = RunCli(In({"all", "3"}));
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "Tessaly_3_3.dat: file already exists")) << run.err;
    EXPECT_TRUE(Contains(run.err, "nothing was written")) << run.err;
    EXPECT_EQ(Listing(), std::vector<std::string>{"Tessaly_3_3.dat"});
}

TEST(Help, EveryCommandDescribesItselfAndTheExitStatus) {
    for (const std::string command : {"coefficient", "coefficients", "positions", "all", "verify"}) {
        const CliResult run = RunCli({command, "--help"});
        EXPECT_EQ(run.status, 0);
        EXPECT_TRUE(Contains(run.out, "Usage: gaunt-tables " + command + " ")) << run.out;
        EXPECT_TRUE(Contains(run.out, "2  wrong command line")) << run.out;
    }
    const CliResult overview = RunCli({"--help"});
    EXPECT_EQ(overview.status, 0);
    EXPECT_TRUE(Contains(overview.out, "verify N [--dir D]"));
    EXPECT_EQ(RunCli({}).status, 2);
    const CliResult unknown = RunCli({"tables"});
    EXPECT_EQ(unknown.status, 2);
    EXPECT_TRUE(Contains(unknown.err, "unknown command 'tables'"));
}

}  // namespace
