// gaunt-tables verify: the accuracy figures on standard output, one DEFECT
// line per defect on standard error, a summary, and the exit status.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "exact_tables.h"
#include "table_files.h"

namespace {

using namespace cli_test;

class Verify : public ::testing::Test {
protected:
    static constexpr int N = 3;
    gaunt::cli::ScratchDir dir;

    void SetUp() override {
        for (int n = 1; n <= N; ++n) WriteReferenceTable(N, n, dir.path());
    }
    CliResult Run(std::vector<std::string> extra = {}) const {
        std::vector<std::string> args{"verify", std::to_string(N), "--dir", dir.path().string()};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args);
    }
};

TEST_F(Verify, ASoundSetPrintsItsFiguresAndExitsZero) {
    const CliResult run = Run();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The figures name where they lie; n = 1 has no exact zero.
    EXPECT_TRUE(Contains(run.out, "Vorlane_3_1.dat: 72 coefficients; worst relative deviation ")) << run.out;
    EXPECT_TRUE(Contains(run.out, " at a(")) << run.out;
    EXPECT_TRUE(Contains(run.out, "; no coefficient is exactly zero\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Vorlane_3_2.dat: 168 coefficients; worst relative deviation ")) << run.out;
    EXPECT_TRUE(Contains(run.out, "; largest magnitude where exact is zero ")) << run.out;
    EXPECT_TRUE(Contains(run.out, "verify N = 3 in " + dir.path().string() + ": 6 files, no defect\n")) << run.out;
    EXPECT_LT(run.out.find("Vorlane_3_1.dat"), run.out.find("Vorlane_3_2.dat")) << "tables in the order of n";
}

TEST_F(Verify, DefectsArePrintedOneALineAndExitOne) {
    fs::resize_file(dir.path() / CoefficientName(N, 2), 1675);
    fs::remove(dir.path() / gaunt::positions::PositionFileName(N, 3));
    const CliResult run = Run();
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "DEFECT Vorlane_3_2.dat: 1675 bytes, the file for N = 3, n = 2 has 1680 (168 "
                                  "records): the file is short\n"))
        << run.err;
    EXPECT_TRUE(Contains(run.err, "DEFECT Tessaly_3_3.dat: missing in " + dir.path().string() + "\n")) << run.err;
    EXPECT_TRUE(Contains(run.out, ": 2 defects\n")) << run.out;
    EXPECT_TRUE(Contains(run.out, "Vorlane_3_3.dat: 259 coefficients")) << "the other files are still measured";
}

TEST_F(Verify, CorrectlyRoundedSetsWithExact) {
    EXPECT_EQ(Run({"--exact"}).status, 1) << "the recursion's records are not correctly rounded";
    for (int n = 1; n <= N; ++n) {
        fs::remove(dir.path() / CoefficientName(N, n));
        WriteExactReferenceCoefficients(N, n, dir.path() / CoefficientName(N, n));
    }
    const CliResult run = Run({"--exact"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(Contains(run.out, ": 6 files, no defect\n")) << run.out;
    const CliResult range = RunCli({"verify", "21", "--dir", dir.path().string()});
    EXPECT_EQ(range.status, 2);
    EXPECT_TRUE(Contains(range.err, "N = 21 is out of range: coefficient tables by the recursion need 1 <= N <= 20"))
        << range.err;
}

}  // namespace
