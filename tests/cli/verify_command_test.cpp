// gaunt-tables verify: sound tables pass with their accuracy figures; each
// kind of damage is caught on its own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "cli_run.h"
#include "table_files.h"

namespace {

using namespace cli_test;

class Verify : public ::testing::Test {
public:  // the damage cases below reach the files through these
    static constexpr int N = 3;
    gaunt_cli::ScratchDir dir;

    void SetUp() override {
        for (int n = 1; n <= N; ++n) WriteReferenceTable(N, n, dir.path());
    }
    CliResult VerifyDir() { return RunCli({"verify", std::to_string(N), "--dir", dir.path().string()}); }
    fs::path Coefficients(int n) const { return dir.path() / CoefficientName(N, n); }
    fs::path Positions(int n) const { return dir.path() / positions::PositionFileName(N, n); }
};

TEST_F(Verify, FreshTablesPassWithTheirAccuracyFigures) {
    const CliResult run = VerifyDir();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(Contains(run.out, "6 files, no defect")) << run.out;
    for (int n = 1; n <= N; ++n) EXPECT_TRUE(Contains(run.out, CoefficientName(N, n) + ": ")) << run.out;
    // N = 3, n = 2 holds the group m = 0, mu = 2, nu = 3 with its exact zeros.
    EXPECT_TRUE(Contains(run.out, "Vorlane_3_2.dat: 168 coefficients; worst relative deviation"))
        << run.out;
    EXPECT_TRUE(Contains(run.out, "largest magnitude where exact is zero")) << run.out;
}

// The figures name the coefficient where they lie, with its indices.
TEST_F(Verify, FiguresNameTheirIndices) {
    const CliResult run = VerifyDir();
    const std::size_t line = run.out.find("Vorlane_3_1.dat:");
    ASSERT_NE(line, std::string::npos) << run.out;
    const std::string text = run.out.substr(line, run.out.find('\n', line) - line);
    EXPECT_TRUE(Contains(text, " at a(")) << text;
    EXPECT_TRUE(Contains(text, ",1,")) << "n of the file: " << text;
}

void FlipLowestBit(std::vector<unsigned char>& bytes, std::size_t record) { bytes[10 * record] ^= 1; }

void SwapRecords(std::vector<unsigned char>& bytes, std::size_t a, std::size_t b) {
    std::swap_ranges(bytes.begin() + 10 * a, bytes.begin() + 10 * a + 10, bytes.begin() + 10 * b);
}

TEST_F(Verify, EachKindOfDamageIsADefect) {
    struct Case {
        const char* damage;
        std::function<void(Verify&)> apply;
        std::string defect;
    };
    const Case cases[] = {
        {"truncated coefficient file",
         [](Verify& v) { fs::resize_file(v.Coefficients(2), fs::file_size(v.Coefficients(2)) - 5); },
         "Vorlane_3_2.dat: 1675 bytes, the file for N = 3, n = 2 has 1680 (168 records): the file is short"},
        {"one flipped bit in a value",
         [](Verify& v) {
             auto bytes = ReadFile(v.Coefficients(2));
             FlipLowestBit(bytes, 100);
             WriteFile(v.Coefficients(2), bytes);
         },
         "Vorlane_3_2.dat: 1 record not as the generator writes it; record 100 "},
        {"a swapped pair of records",
         [](Verify& v) {
             auto bytes = ReadFile(v.Coefficients(3));
             SwapRecords(bytes, 0, 1);  // the first two groups' single records differ
             WriteFile(v.Coefficients(3), bytes);
         },
         "Vorlane_3_3.dat: 2 records not as the generator writes them; record 0 "},
        {"a position file from another N",
         [](Verify& v) {
             gaunt_cli::ScratchDir other;
             positions::WritePositionFile(2, 2, other.path() / "p.dat");
             fs::copy_file(other.path() / "p.dat", v.Positions(2), fs::copy_options::overwrite_existing);
         },
         "Tessaly_3_2.dat: 480 bytes, the file for N = 3, n = 2 has 900 (225 records): the file is short "
         "(a position file of another N or n?)"},
        {"position records in another order",
         [](Verify& v) {
             auto bytes = ReadFile(v.Positions(1));
             std::swap_ranges(bytes.begin(), bytes.begin() + 4, bytes.begin() + 8);  // slots 0 and 1
             WriteFile(v.Positions(1), bytes);
         },
         "Tessaly_3_1.dat: 2 position records out of the record order; record 0 (m=-1, nu=1, mu=-1, q=0) "
         "holds 1, should hold 0"},
        {"a missing coefficient file", [](Verify& v) { fs::remove(v.Coefficients(1)); },
         "Vorlane_3_1.dat: missing in "},
        {"a missing position file", [](Verify& v) { fs::remove(v.Positions(3)); }, "Tessaly_3_3.dat: missing in "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove(entry.path());
        SetUp();
        c.apply(*this);
        const CliResult run = VerifyDir();
        EXPECT_EQ(run.status, 1);
        EXPECT_TRUE(Contains(run.err, "DEFECT " + c.defect)) << run.err;
        EXPECT_TRUE(Contains(run.out, "defect")) << run.out;
    }
}

// A value that is plainly wrong fails the accuracy check as well as the
// integrity check, and the report points at it.
TEST_F(Verify, AnInaccurateValueIsADefectOfAccuracy) {
    auto bytes = ReadFile(Coefficients(1));
    long double value;
    std::memcpy(&value, bytes.data() + 10 * 5, 10);
    value *= 1.001L;
    std::memcpy(bytes.data() + 10 * 5, &value, 10);
    WriteFile(Coefficients(1), bytes);
    const CliResult run = VerifyDir();
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(Contains(run.err, "Vorlane_3_1.dat: 1 coefficient off the exact value by more than 1e-5, "
                                  "first a(")) << run.err;
    EXPECT_TRUE(Contains(run.out, "worst relative deviation 1.00e-03")) << run.out;
}

TEST_F(Verify, AnEmptyFolderReportsEveryMissingFile) {
    gaunt_cli::ScratchDir empty;
    const CliResult run = RunCli({"verify", "2", "--dir", empty.path().string()});
    EXPECT_EQ(run.status, 1);
    for (const char* name : {"Vorlane_2_1.dat", "Tessaly_2_1.dat", "Vorlane_2_2.dat", "Tessaly_2_2.dat"})
        EXPECT_TRUE(Contains(run.err, std::string("DEFECT ") + name + ": missing in " + empty.path().string()))
            << run.err;
    EXPECT_TRUE(Contains(run.out, "4 defects")) << run.out;
}

}  // namespace
