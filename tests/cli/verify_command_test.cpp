// gaunt-tables verify: the accuracy figures on standard output, one DEFECT
// line per defect on standard error, a summary, and the exit status.
#include <gtest/gtest.h>

#include "cli_run.h"
#include "exact_tables.h"
#include "table_files.h"
#include "grouped_count.h"

namespace {

using namespace cli_test;

class Verify : public ::testing::Test {
protected:
    static constexpr int N = 3;
    gaunt::cli::ScratchDir dir;

    void SetUp() override {
        for (int n = 1; n <= N; ++n) WriteReferenceTable(N, n, dir.path());
    }
    // Without the closing summary unless `extra` asks for it: the tests
    // compare the error stream's every line.
    CliResult Run(std::vector<std::string> extra = {}, bool quiet = true) const {
        std::vector<std::string> args{"verify", std::to_string(N), "--dir", dir.path().string()};
        if (quiet) args.push_back("--quiet");
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args);
    }
};

// verify ends with one line on standard error, after its results and
// defects: the files checked, their bytes, the time and the arithmetic.
TEST_F(Verify, EndsWithASummaryUnlessQuiet) {
    const CliResult sound = Run({}, false);
    EXPECT_EQ(sound.status, 0);
    EXPECT_TRUE(sound.err.starts_with("gaunt-tables verify: 6 files checked, ")) << sound.err;
    std::uintmax_t bytes = 0;
    for (const auto& entry : fs::directory_iterator(dir.path())) bytes += entry.file_size();
    const std::string grouped = test_support::GroupedCount(bytes);
    EXPECT_TRUE(Contains(sound.err, "(" + grouped + " bytes) in ")) << sound.err;
    EXPECT_TRUE(sound.err.ends_with(" s, arithmetic recursion\n")) << sound.err;
    EXPECT_EQ(std::count(sound.err.begin(), sound.err.end(), '\n'), 1);

    fs::remove(dir.path() / gaunt::positions::PositionFileName(N, 2));
    const CliResult defect = Run({"--arithmetic", "recursion"}, false);
    EXPECT_EQ(defect.status, 1);
    EXPECT_TRUE(Contains(defect.err, "missing in " + dir.path().string() + "\ngaunt-tables verify: 6 files checked, "))
        << defect.err;
    EXPECT_EQ(Run({}, true).err, "DEFECT Tessaly_3_2.dat: missing in " + dir.path().string() + "\n");
}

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
    EXPECT_TRUE(Contains(run.err,
                         "DEFECT Vorlane_3_2.dat: 1675 bytes, the file for N = 3, n = 2 has 1680 (168 "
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

// A correctly rounded set: verify --arithmetic correctly-rounded gives each
// file's worst distance from the correctly rounded values in ulps; plain
// verify, which checks the recursion's files, says once what the set looks
// like instead of a DEFECT line per file.
class CorrectlyRoundedVerify : public Verify {
protected:
    void SetUp() override {
        Verify::SetUp();
        for (int n = 1; n <= N; ++n) {
            fs::remove(dir.path() / CoefficientName(N, n));
            WriteExactReferenceCoefficients(N, n, dir.path() / CoefficientName(N, n));
        }
    }
    // Moves record `record` of table n one extended value up (its low
    // significand byte is not 0xff in the records used here).
    void NudgeRecord(int n, std::size_t record) const {
        const fs::path file = dir.path() / CoefficientName(N, n);
        std::vector<unsigned char> bytes = ReadFile(file);
        ASSERT_LT(bytes[10 * record], 0xff);
        ++bytes[10 * record];
        WriteFile(file, bytes);
    }
};

TEST_F(CorrectlyRoundedVerify, EachFileGetsItsWorstDeviationInUlps) {
    const CliResult sound = Run({"--arithmetic", "correctly-rounded"});
    EXPECT_EQ(sound.status, 0) << sound.err;
    EXPECT_EQ(sound.out,
              "Vorlane_3_1.dat: 72 coefficients; worst deviation 0 ulps\n"
              "Vorlane_3_2.dat: 168 coefficients; worst deviation 0 ulps\n"
              "Vorlane_3_3.dat: 259 coefficients; worst deviation 0 ulps\n"
              "verify N = 3 in " +
                  dir.path().string() + ": 6 files, no defect\n");
    EXPECT_EQ(Run({"--exact"}).out, sound.out) << "the older spelling";

    NudgeRecord(2, 0);
    const CliResult nudged = Run({"--exact"});
    EXPECT_EQ(nudged.status, 1);
    EXPECT_TRUE(Contains(nudged.out, "Vorlane_3_2.dat: 168 coefficients; worst deviation 1 ulp at a(-2,2,-1,1,3)\n"))
        << nudged.out;
    EXPECT_TRUE(Contains(nudged.out, "Vorlane_3_3.dat: 259 coefficients; worst deviation 0 ulps\n")) << nudged.out;
    EXPECT_TRUE(Contains(nudged.err, "DEFECT Vorlane_3_2.dat: 1 record not the correctly rounded value")) << nudged.err;
}

// A record whose sign is flipped lies far from its value: the line says
// so and counts the distance in full, through zero.
TEST_F(CorrectlyRoundedVerify, ARecordOfTheOppositeSignIsNamedSo) {
    const fs::path file = dir.path() / CoefficientName(N, 2);
    std::vector<unsigned char> bytes = ReadFile(file);
    bytes[9] ^= 0x80;  // the sign bit of record 0
    WriteFile(file, bytes);
    const CliResult flipped = Run({"--arithmetic", "correctly-rounded"});
    EXPECT_EQ(flipped.status, 1);
    const std::string head = "Vorlane_3_2.dat: 168 coefficients; worst deviation ";
    const std::size_t at = flipped.out.find(head);
    ASSERT_NE(at, std::string::npos) << flipped.out;
    const std::string line = flipped.out.substr(at + head.size(), flipped.out.find('\n', at) - at - head.size());
    EXPECT_EQ(line.substr(line.find(' ')), " ulps at a(-2,2,-1,1,3), a record of the opposite sign") << line;
    // a(-2,2,-1,1,3) lies between 2^-8 and 1: 2 x (16374 .. 16383) x 2^63 values apart.
    const std::string count = line.substr(0, line.find(' '));
    EXPECT_EQ(count.find_first_not_of("0123456789"), std::string::npos) << line;
    EXPECT_EQ(count.size(), 24u) << line;
    EXPECT_EQ(line.find("at least"), std::string::npos) << line;
}

TEST_F(CorrectlyRoundedVerify, CheckedAsTheRecursionsItGetsOneHint) {
    const std::string hint =
        "gaunt-tables verify: the 3 coefficient files hold correctly rounded values, not the window's recursion "
        "values: the set looks correctly rounded, and '--arithmetic correctly-rounded' checks it as "
        "such\n";
    const CliResult plain = Run();
    EXPECT_EQ(plain.status, 1);
    EXPECT_EQ(plain.err, hint);
    EXPECT_TRUE(Contains(plain.out, ": 3 defects\n")) << plain.out;
    EXPECT_EQ(Run({"--arithmetic", "recursion"}).err, hint);

    // Other defects are still named, each on its line, before the hint.
    fs::remove(dir.path() / gaunt::positions::PositionFileName(N, 2));
    const CliResult missing = Run();
    EXPECT_EQ(missing.err, "DEFECT Tessaly_3_2.dat: missing in " + dir.path().string() + "\n" + hint);

    // One file of the recursion among them: no hint, a DEFECT line for every
    // correctly rounded file, in the order of the tables.
    fs::remove(dir.path() / CoefficientName(N, 2));
    WriteReferenceCoefficients(N, 2, dir.path() / CoefficientName(N, 2));
    const CliResult mixed = Run();
    EXPECT_EQ(mixed.status, 1);
    EXPECT_FALSE(Contains(mixed.err, "looks correctly rounded")) << mixed.err;
    const std::size_t first = mixed.err.find("DEFECT Vorlane_3_1.dat: 72 records not as the generator writes them");
    const std::size_t position = mixed.err.find("DEFECT Tessaly_3_2.dat: missing");
    const std::size_t third = mixed.err.find("DEFECT Vorlane_3_3.dat: ");
    EXPECT_NE(first, std::string::npos) << mixed.err;
    EXPECT_LT(first, position) << mixed.err;
    EXPECT_LT(position, third) << mixed.err;
    EXPECT_NE(third, std::string::npos) << mixed.err;
}

}  // namespace
