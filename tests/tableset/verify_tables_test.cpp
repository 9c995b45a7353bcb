// Checking table sets: a sound set passes with its accuracy figures; each
// kind of damage is a defect of its own file, and the check goes on with
// the others; correctly rounded sets are held to the exact values.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "contains.h"
#include "exact_tables.h"
#include "table_files.h"
#include <gaunt/tableset/table_set_errors.h>
#include <gaunt/tableset/verify_tables.h>

namespace {

using namespace cli_test;
using gaunt::tableset::Arithmetic;
using gaunt::tableset::TableCheck;
using gaunt::tableset::VerifyReport;
using gaunt::tableset::VerifyRequest;

// Joins the defects of all tables, one per line. The closing newline lets an expected text ending
// in "\n" pin the end of a defect, not just its middle.
std::string AllDefects(const VerifyReport& report) {
    std::string text;
    for (const TableCheck& table : report.tables)
        for (const std::string& defect : table.defects) text += defect + "\n";
    return text;
}

// Gives each test a folder holding a sound recursion set for N = 3, which the test then damages
// and checks. The members take n and derive the file names, so a damage case needs nothing but the
// fixture.
class VerifyTablesTest : public ::testing::Test {
public:  // the damage cases reach the files through these
    static constexpr int N = 3;
    gaunt::cli::ScratchDir dir;
    // A second folder for building a file outside the checked set, so that making it does not
    // touch the files under test.
    gaunt::cli::ScratchDir reference;

    // Also called by hand in the damage test, once per case, to restore the set after the folder
    // was emptied.
    void SetUp() override {
        for (int n = 1; n <= N; ++n) WriteReferenceTable(N, n, dir.path());
    }
    VerifyReport Verify(Arithmetic arithmetic = Arithmetic::Recursion) const {
        return gaunt::tableset::VerifyTables({N, dir.path(), arithmetic});
    }
    fs::path Coefficients(int n) const { return dir.path() / CoefficientName(N, n); }
    fs::path Positions(int n) const { return dir.path() / gaunt::positions::PositionFileName(N, n); }
    // Edits a file through memory: reads it whole, applies the change, removes the old file and
    // writes the bytes under the same name. The change may alter the length too, since the vector
    // is written back as it stands.
    void Replace(const fs::path& file, const std::function<void(std::vector<unsigned char>&)>& change) const {
        auto bytes = ReadFile(file);
        change(bytes);
        fs::remove(file);
        WriteFile(file, bytes);
    }
};

TEST_F(VerifyTablesTest, ASoundSetPassesWithItsAccuracyFigures) {
    std::vector<int> order;
    // Two threads may finish the tables in another order than n; the callback must still be called
    // for 1, 2, 3, which the recorded order shows.
    const VerifyReport report =
        gaunt::tableset::VerifyTables({N, dir.path(), Arithmetic::Recursion}, {.threads = 2},
                                      [&](const TableCheck& table) { order.push_back(table.n); });
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3})) << "told in the order of n";
    EXPECT_FALSE(report.stopped);
    EXPECT_EQ(report.DefectCount(), 0u) << AllDefects(report);
    ASSERT_EQ(report.tables.size(), 3u);
    const TableCheck& two = report.tables[1];
    ASSERT_TRUE(two.accuracyMeasured);
    EXPECT_EQ(two.accuracy.coefficients, 168);
    // N = 3, n = 2 holds the group m = 0, mu = 2, nu = 3 with its exact zeros.
    EXPECT_GT(two.accuracy.exactZero, 0);
    // A coefficient is counted either as nonzero or as exactly zero, so the two counts must add up
    // to the 168 records of the table.
    EXPECT_EQ(two.accuracy.nonZero + two.accuracy.exactZero, 168);
    // The recursion rounds, so a worst error of exactly zero would mean that nothing was really
    // compared.
    EXPECT_GT(two.accuracy.worstRelative, 0.0L);
    EXPECT_LT(two.accuracy.worstRelative, 1e-12L);
    EXPECT_EQ(two.accuracy.worstRelativeAt.n, 2);
}

// Records are 10 bytes with the significand's lowest byte first, so this changes a nonzero value
// by one unit in its last place: record 100 is changed at byte 1000. That is far too little for
// the accuracy threshold, so the bit comparison has to find it.
void FlipLowestBit(std::vector<unsigned char>& bytes, std::size_t record) { bytes[10 * record] ^= 1; }

TEST_F(VerifyTablesTest, EachKindOfDamageIsADefectOfItsFileAlone) {
    struct Case {
        const char* damage;
        int n;  // the table it concerns; the others stay sound
        std::function<void(VerifyTablesTest&)> apply;
        std::string defect;
    };
    // The lambdas capture nothing and reach the files through the fixture passed to them. The
    // expected texts are fragments, cut off where a folder path or a computed value would follow.
    // The sizes follow from the record length: 168 records of 10 bytes make 1680, and cutting 5
    // bytes leaves 1675.
    const Case cases[] = {
        {"truncated coefficient file", 2,
         [](VerifyTablesTest& t) { fs::resize_file(t.Coefficients(2), fs::file_size(t.Coefficients(2)) - 5); },
         "Vorlane_3_2.dat: 1675 bytes, the file for N = 3, n = 2 has 1680 (168 records): the file is short"},
        {"a sparse coefficient file of 2 GB, refused without reading it", 2,
         [](VerifyTablesTest& t) { fs::resize_file(t.Coefficients(2), std::uintmax_t{2} << 30); },
         "Vorlane_3_2.dat: 2147483648 bytes, the file for N = 3, n = 2 has 1680 (168 records)"},
        {"one flipped bit", 2,
         [](VerifyTablesTest& t) { t.Replace(t.Coefficients(2), [](auto& b) { FlipLowestBit(b, 100); }); },
         "Vorlane_3_2.dat: 1 record not as the generator writes it; record 100 a("},
        {"a swapped pair of records", 3,
         [](VerifyTablesTest& t) {
             // Exchanges bytes 0 to 9 with 10 to 19, that is records 0 and 1. Both values stay
             // valid coefficients and the size stays right, so the fault lies in their order
             // alone.
             t.Replace(t.Coefficients(3), [](auto& b) { std::swap_ranges(b.begin(), b.begin() + 10, b.begin() + 10); });
         },
         "Vorlane_3_3.dat: 2 records not as the generator writes them; record 0 a(-3,3,-1,1,4) holds "},
        {"a position file of another N", 2,
         [](VerifyTablesTest& t) {
             fs::remove(t.Positions(2));
             // The file is well formed but made for N = 2 and stored under the name for N = 3. Its
             // 480 bytes against the 900 expected give it away.
             gaunt::positions::WritePositionFile(2, 2, t.Positions(2));
         },
         "Tessaly_3_2.dat: 480 bytes, the file for N = 3, n = 2 has 900 (225 records): the file is short "
         "(a position file of another N or n?)"},
        {"position records out of order", 1,
         [](VerifyTablesTest& t) {
             // Position records take 4 bytes, so this exchanges the first and the third. Record 0
             // then holds the third one's value, 1, where 0 belongs.
             t.Replace(t.Positions(1), [](auto& b) { std::swap_ranges(b.begin(), b.begin() + 4, b.begin() + 8); });
         },
         "Tessaly_3_1.dat: 2 position records out of the record order; record 0 (m=-1, nu=1, mu=-1, q=0) "
         "holds 1, should hold 0"},
        {"a missing coefficient file", 1, [](VerifyTablesTest& t) { fs::remove(t.Coefficients(1)); },
         "Vorlane_3_1.dat: missing in "},
        {"a FIFO in place of a coefficient file (never waited on)", 1,
         [](VerifyTablesTest& t) {
             fs::remove(t.Coefficients(1));
             // Opening a FIFO for reading normally blocks until a writer comes, and none ever does
             // here: a check that simply opened the file would hang the test.
             ASSERT_EQ(mkfifo(t.Coefficients(1).c_str(), 0600), 0);
         },
         "Vorlane_3_1.dat: a FIFO, not a table file"},
        {"a folder in place of a position file", 3,
         [](VerifyTablesTest& t) {
             fs::remove(t.Positions(3));
             fs::create_directory(t.Positions(3));
         },
         "Tessaly_3_3.dat: a folder, not a table file"},
        {"a link to /dev/zero, which never ends", 2,
         [](VerifyTablesTest& t) {
             fs::remove(t.Coefficients(2));
             // The defect names the device, not the link, so the type is judged after following
             // the link. Reading to the end instead would never finish.
             fs::create_symlink("/dev/zero", t.Coefficients(2));
         },
         "Vorlane_3_2.dat: a character device, not a table file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.damage);
        // Empties the folder before rebuilding the set, so no damage carries over to the next
        // case. A case may leave a directory, a FIFO or a link behind; remove_all takes them all
        // and removes a link without touching its target.
        for (const auto& entry : fs::directory_iterator(dir.path())) fs::remove_all(entry.path());
        SetUp();
        c.apply(*this);
        const VerifyReport report = Verify();
        ASSERT_EQ(report.tables.size(), 3u);
        EXPECT_TRUE(Contains(AllDefects(report), c.defect)) << AllDefects(report);
        // The tables that were not damaged must have no defects, which shows both that the check
        // went on past the damage and that it blamed the right file.
        for (const TableCheck& table : report.tables) {
            if (table.n != c.n) {
                EXPECT_TRUE(table.defects.empty()) << "n = " << table.n << ": " << AllDefects(report);
            }
        }
    }
}

// A plainly wrong value fails the accuracy check as well as the bit check.
TEST_F(VerifyTablesTest, AnInaccurateValueIsADefectOfAccuracy) {
    // Scales record 5, bytes 50 to 59, by 1.001. The relative error of about 1e-3 is a hundred
    // times the threshold of 1e-5 named in the defect.
    Replace(Coefficients(1), [](auto& bytes) {
        long double value = 0;
        std::memcpy(&value, bytes.data() + 10 * 5, 10);
        value *= 1.001L;
        std::memcpy(bytes.data() + 10 * 5, &value, 10);
    });
    const VerifyReport report = Verify();
    EXPECT_TRUE(
        Contains(AllDefects(report), "Vorlane_3_1.dat: 1 coefficient off the exact value by more than 1e-5, first a("))
        << AllDefects(report);
    // The measured worst error must be the one put in, 1e-3; the recursion's own errors are far
    // too small to disturb it.
    EXPECT_NEAR(static_cast<double>(report.tables[0].accuracy.worstRelative), 1e-3, 1e-6);
}

// Correctly rounded sets are held to the exact values bit for bit, so the
// recursion's files fail there, and the exact files fail the recursion's
// bit check (but not its accuracy threshold).
TEST_F(VerifyTablesTest, CorrectlyRoundedSetsAreHeldToTheExactValues) {
    const std::string recursionFiles = AllDefects(Verify(Arithmetic::CorrectlyRounded));
    // The recursion's factorials make a(-3,3,-1,1,4) = 4 come out a little high.
    EXPECT_TRUE(Contains(recursionFiles,
                         "records not the correctly rounded values; record 0 a(-3,3,-1,1,4) holds "
                         "4.0000000000000128257e+00, should hold 4e+00"))
        << recursionFiles;
    // Each defect says which arithmetic the file's first group holds.
    EXPECT_TRUE(Contains(recursionFiles, "; its first group holds the window's recursion values\n")) << recursionFiles;
    // Replaces the coefficient files only. The position files written by SetUp stay, and the check
    // below finds no defect in them, as positions do not depend on the arithmetic.
    for (int n = 1; n <= N; ++n) {
        fs::remove(Coefficients(n));
        WriteExactReferenceCoefficients(N, n, Coefficients(n));
    }
    const VerifyReport exact = Verify(Arithmetic::CorrectlyRounded);
    EXPECT_EQ(exact.DefectCount(), 0u) << AllDefects(exact);
    EXPECT_FALSE(exact.tables[0].accuracyMeasured) << "nothing to measure: the values are exact";

    // The flipped bit stays in table 2 for the recursion check below as well, where it is still
    // much too small to count as inaccurate.
    Replace(Coefficients(2), [](auto& bytes) { FlipLowestBit(bytes, 7); });
    EXPECT_TRUE(Contains(AllDefects(Verify(Arithmetic::CorrectlyRounded)),
                         "Vorlane_3_2.dat: 1 record not the correctly rounded value; record 7 a("));
    const std::string recursion = AllDefects(Verify(Arithmetic::Recursion));
    EXPECT_TRUE(Contains(recursion, "not as the generator writes them")) << recursion;
    EXPECT_TRUE(Contains(recursion, "Vorlane_3_1.dat: 72 records not as the generator writes them; record 0 "))
        << recursion;
    EXPECT_TRUE(Contains(recursion, "; its first group holds correctly rounded values\n")) << recursion;
    // Values that differ from the recursion's in their last bits are still accurate, so the
    // accuracy check must stay silent while the bit check complains.
    EXPECT_FALSE(Contains(recursion, "off the exact value")) << recursion;
}

// A coefficient file of the right size whose records are all zero (a
// sparse file, or one zeroed by a damaged disk) is one defect naming it for
// what it is, in both arithmetics, and has no accuracy figures.
TEST_F(VerifyTablesTest, AZeroedFileIsNamedForWhatItIs) {
    fs::remove(Coefficients(2));
    WriteFile(Coefficients(2), {});
    // Growing an empty file fills it with zeros, and 1680 bytes is the right size for 168 records,
    // so the size check cannot catch it.
    fs::resize_file(Coefficients(2), 1680);
    for (const Arithmetic arithmetic : {Arithmetic::Recursion, Arithmetic::CorrectlyRounded}) {
        const VerifyReport report = Verify(arithmetic);
        ASSERT_EQ(report.tables.size(), 3u);
        const TableCheck& two = report.tables[1];
        // Compares the whole list, so a further defect, such as one counting the differing
        // records, would fail the test.
        EXPECT_EQ(two.defects,
                  std::vector<std::string>{"Vorlane_3_2.dat: every record is zero, where coefficients are "
                                           "never all zero: a zeroed or sparse file, not a written table"});
        EXPECT_FALSE(two.accuracyMeasured);
    }
    // A file zeroed only at its start is not all zeros, but its first
    // group says what happened there.
    WriteReferenceCoefficients(N, 2, reference.path() / CoefficientName(N, 2));
    auto bytes = ReadFile(reference.path() / CoefficientName(N, 2));
    // Zeroes the first 100 bytes, which are records 0 to 9, and keeps the rest, so the file is
    // reported by its differing records with the hint about its first group added.
    std::fill(bytes.begin(), bytes.begin() + 100, 0);
    fs::remove(Coefficients(2));
    WriteFile(Coefficients(2), bytes);
    EXPECT_TRUE(Contains(AllDefects(Verify()),
                         "; its first group holds zeros where a coefficient is never zero (a "
                         "zeroed or sparse file)\n"))
        << AllDefects(Verify());
}

TEST_F(VerifyTablesTest, AStoppedCheckReportsOnlyWhatItFinished) {
    // The request to stop holds from the first time it is asked, so no table gets finished; the
    // check returns a report marked as stopped instead of throwing.
    const VerifyReport report =
        gaunt::tableset::VerifyTables({N, dir.path(), Arithmetic::Recursion}, {.stopRequested = [] { return true; }});
    EXPECT_TRUE(report.stopped);
    EXPECT_TRUE(report.tables.empty());
}

TEST_F(VerifyTablesTest, RequestsOutsideTheRangesAreRefused) {
    // The limit depends on the arithmetic: 21 is one above the recursion's 20, and 215 is one
    // above the 214 of correctly rounded values. The folder exists in both calls, so the order
    // alone is the reason; the last call has a valid N and a folder that does not exist.
    EXPECT_THROW(gaunt::tableset::VerifyTables({21, dir.path(), Arithmetic::Recursion}),
                 gaunt::tableset::OrderOutOfRange);
    EXPECT_THROW(gaunt::tableset::VerifyTables({215, dir.path(), Arithmetic::CorrectlyRounded}),
                 gaunt::tableset::OrderOutOfRange);
    EXPECT_THROW(gaunt::tableset::VerifyTables({3, dir.path() / "absent", Arithmetic::Recursion}),
                 gaunt::tableset::FolderUnusable);
}

}  // namespace
