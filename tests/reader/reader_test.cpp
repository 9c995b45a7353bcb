// The header-only reader on real table files written by the generator and
// the position writer: what it gives for indices inside a table, what it
// refuses (indices outside, files of another table, damaged files, files
// that are no regular files), and the largest tables it accepts.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>

#include "gaunt_tables_reader.hpp"
#include "reader_test_support.h"

namespace {

using namespace readertest;
using gaunt_tables::IndexOutsideTable;
using gaunt_tables::TableFileError;
using gaunt_tables::TableReader;

class ReaderOnRealFiles : public ::testing::Test {
protected:
    ScratchFolder dir;

    TableReader Open(int N, int n) {
        WriteReferenceTable(N, n, dir.path());
        return TableReader(N, n, dir / CoefficientName(N, n), dir / gaunt::positions::PositionFileName(N, n));
    }

    // Expects TableReader(N, n, ...) to be refused with a TableFileError that
    // blames `blamed` and gives `reason`.
    void ExpectRefused(const char* why, int N, int n, const fs::path& coefficients, const fs::path& positionFile,
                       const fs::path& blamed, const std::string& reason) {
        try {
            TableReader(N, n, coefficients, positionFile);
            ADD_FAILURE() << why << ": accepted";
        } catch (const TableFileError& e) {
            EXPECT_EQ(e.file(), blamed) << why;
            EXPECT_TRUE(Contains(e.what(), blamed.string())) << why << ": " << e.what();
            EXPECT_TRUE(Contains(e.what(), reason)) << why << ": " << e.what();
        }
    }
};

// The twelve coefficients of the smallest table, looked up by their indices.
TEST_F(ReaderOnRealFiles, SmallestTableGivesTheKnownCoefficients) {
    const TableReader table = Open(1, 1);
    struct Case {
        int m, mu, nu, p;
        long double value;
    };
    const Case cases[] = {
        {-1, -1, 1, 2, 2.0L},    {-1, 0, 1, 2, 1.0L},      {-1, 1, 1, 2, 1.0L / 3}, {-1, 1, 1, 0, -1.0L / 3},
        {0, -1, 1, 2, 1.0L},     {0, 0, 1, 2, 2.0L / 3},   {0, 0, 1, 0, 1.0L / 3},  {0, 1, 1, 2, 1.0L / 3},
        {1, -1, 1, 2, 1.0L / 3}, {1, -1, 1, 0, -1.0L / 3}, {1, 0, 1, 2, 1.0L / 3},  {1, 1, 1, 2, 1.0L / 3},
    };
    EXPECT_EQ(table.recordCount(), 12u);
    for (const Case& c : cases)
        EXPECT_NEAR(static_cast<double>(table(c.m, 1, c.mu, c.nu, c.p)), static_cast<double>(c.value), 1e-12)
            << "a(" << c.m << ",1," << c.mu << "," << c.nu << "," << c.p << ")";
}

// Every look-up returns exactly the record the position file names, and
// the records come back bit for bit.
TEST_F(ReaderOnRealFiles, LookUpsReturnTheNamedRecordsBitForBit) {
    const int N = 4, n = 3;
    const TableReader table = Open(N, n);
    const std::vector<unsigned char> bytes = ReadFile(dir / CoefficientName(N, n));
    ASSERT_EQ(table.recordCount() * 10, bytes.size());
    std::int32_t expectedSlot = 0;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu)
                for (int q = 0; q <= gaunt::positions::GroupBound(m, n, mu, nu); ++q, ++expectedSlot) {
                    ASSERT_EQ(table.slot(m, mu, nu, q), expectedSlot);
                    const long double value = table(m, n, mu, nu, n + nu - 2 * q);
                    ASSERT_EQ(std::memcmp(&value, bytes.data() + 10 * expectedSlot, 10), 0)
                        << "record " << expectedSlot;
                }
    EXPECT_EQ(static_cast<std::size_t>(expectedSlot), table.recordCount());
}

// Inside the table every look-up answers; where the table holds no record
// the coefficient is exactly zero. The group m = 0, mu = 2, nu = 3 of a
// table with n = 2 holds 1/7, a closed-form zero and a zero record.
TEST_F(ReaderOnRealFiles, ZeroCoefficientsInsideTheTableReadAsZero) {
    const TableReader table = Open(4, 2);
    EXPECT_NEAR(static_cast<double>(table(0, 2, 2, 3, 5)), 1.0 / 7, 1e-13);
    EXPECT_GE(table.slot(0, 2, 3, 2), 0) << "the zero record has a slot of its own";
    struct Case {
        const char* why;
        int m, n, mu, nu, p;
    };
    const Case cases[] = {
        {"closed-form zero", 0, 2, 2, 3, 3},
        {"zero record", 0, 2, 2, 3, 1},
        {"odd n+nu-p", 0, 2, 0, 2, 3},
        {"odd n+nu-p at p = 0", 0, 2, 0, 1, 0},
        {"q = 3 above n (p below nu - n)", 0, 2, 0, 4, 0},
        {"empty slot (q above the group's Q)", -2, 2, -1, 1, 1},
        {"empty slot of a group with one record", 2, 2, 1, 1, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(table(c.m, c.n, c.mu, c.nu, c.p), 0.0L) << c.why;
    EXPECT_EQ(table.slot(-2, -1, 1, 1), -1) << "an empty slot";
}

// Indices the table does not cover are an error naming them, not a zero:
// a zero would pass silently into a scattering sum.
TEST_F(ReaderOnRealFiles, IndicesOutsideTheTableAreRefusedNamingThem) {
    const TableReader table = Open(3, 2);
    struct Case {
        const char* why;
        int m, n, mu, nu, p;
        const char* reason;
    };
    const Case cases[] = {
        {"another n than the file's", 0, 1, 0, 1, 2, "the table's n is 2"},
        {"nu above N", 0, 2, 0, 4, 6, "nu must lie in 1..3"},
        {"nu below 1", 0, 2, 0, 0, 2, "nu must lie in 1..3"},
        {"|m| > n", 3, 2, 0, 1, 3, "|m| must not exceed n = 2"},
        {"|mu| > nu", 0, 2, 2, 1, 3, "|mu| must not exceed nu = 1"},
        {"p above n+nu", 0, 2, 0, 2, 6, "p must lie in 0..4"},
        {"p below 0", 0, 2, 0, 2, -2, "p must lie in 0..4"},
        {"extreme m", std::numeric_limits<int>::min(), 2, 0, 1, 3, "|m| must not exceed"},
        {"extreme p", 0, 2, 0, 1, std::numeric_limits<int>::max(), "p must lie in 0..3"},
        {"extreme nu", 0, 2, 0, std::numeric_limits<int>::max(), 0, "nu must lie in 1..3"},
    };
    for (const Case& c : cases) {
        const std::string indices = "a(" + std::to_string(c.m) + "," + std::to_string(c.n) + "," +
                                    std::to_string(c.mu) + "," + std::to_string(c.nu) + "," + std::to_string(c.p) + ")";
        try {
            table(c.m, c.n, c.mu, c.nu, c.p);
            ADD_FAILURE() << c.why << ": " << indices << " answered";
        } catch (const IndexOutsideTable& e) {
            const std::string what = e.what();
            EXPECT_TRUE(Contains(what, indices)) << c.why << ": " << what;
            EXPECT_TRUE(Contains(what, "(N = 3, n = 2)")) << c.why << ": " << what;
            EXPECT_TRUE(Contains(what, c.reason)) << c.why << ": " << what;
        }
    }
    // The slot look-up draws the same border, with q in 0..n.
    EXPECT_THROW(table.slot(0, 0, 1, 3), IndexOutsideTable);
    EXPECT_THROW(table.slot(0, 0, 1, -1), IndexOutsideTable);
    EXPECT_THROW(table.slot(0, 2, 1, 0), IndexOutsideTable);
    EXPECT_THROW(table.slot(0, 0, 4, 0), IndexOutsideTable);
    EXPECT_THROW(table.record(table.recordCount()), std::out_of_range);
}

TEST(Reader, RefusesTableIndicesNoTableCanHave) {
    const int cases[][2] = {{0, 1}, {3, 0}, {3, 4}, {215, 1}, {std::numeric_limits<int>::max(), 1}};
    for (const auto& [N, n] : cases)
        EXPECT_THROW(TableReader(N, n, "Vorlane.dat", "Tessaly.dat"), std::invalid_argument) << N << " " << n;
}

// N = 214 is the largest N whose slot numbers fit into 32 bits. The reader
// takes it: a real position file and a synthetic coefficient file whose
// record k holds the value k + 1 (no group may start with a zero), so that
// each look-up shows which record it reached (n = 1 keeps the files at a few
// megabytes).
TEST_F(ReaderOnRealFiles, AcceptsTheLargestN) {
    const int N = TableReader::MaxN, n = 1;
    ASSERT_EQ(N, 214);
    const fs::path positionFile = dir / gaunt::positions::PositionFileName(N, n);
    gaunt::positions::WritePositionFile(N, n, positionFile);
    const std::int64_t slots = gaunt::positions::SlotCount(N, n);
    std::vector<long double> values(static_cast<std::size_t>(slots));
    for (std::int64_t k = 0; k < slots; ++k) values[static_cast<std::size_t>(k)] = static_cast<long double>(k + 1);
    WriteFile(dir / "records.dat", RecordBytes(values));

    const TableReader table(N, n, dir / "records.dat", positionFile);
    EXPECT_EQ(table.recordCount(), static_cast<std::size_t>(slots));
    EXPECT_EQ(table(-1, 1, -1, 1, 2), 1.0L) << "the first record";
    EXPECT_EQ(table(1, 1, N, N, N + 1), static_cast<long double>(slots)) << "the last group's only record";
    EXPECT_EQ(table(1, 1, N, N, N - 1), 0.0L) << "its empty slot";
    EXPECT_EQ(table(1, 1, N - 1, N, N + 1), static_cast<long double>(slots - 1)) << "the group before";
}

TEST_F(ReaderOnRealFiles, MissingAndWrongSizedFilesAreRefusedNamingTheFile) {
    WriteReferenceTable(3, 2, dir.path());
    WriteReferenceTable(2, 2, dir.path());
    const fs::path coefficients = dir / CoefficientName(3, 2);
    const fs::path positionsFile = dir / gaunt::positions::PositionFileName(3, 2);
    std::vector<unsigned char> shortCoefficients = ReadFile(coefficients);
    shortCoefficients.resize(shortCoefficients.size() - 10);
    WriteFile(dir / "short.dat", shortCoefficients);
    std::vector<unsigned char> longCoefficients = ReadFile(coefficients);
    longCoefficients.resize(longCoefficients.size() + 10);
    WriteFile(dir / "long.dat", longCoefficients);

    ExpectRefused("no coefficient file", 3, 2, dir / "none.dat", positionsFile, dir / "none.dat", "no such file");
    ExpectRefused("no position file", 3, 2, coefficients, dir / "none.dat", dir / "none.dat", "no such file");
    ExpectRefused("short coefficient file", 3, 2, dir / "short.dat", positionsFile, dir / "short.dat", "short");
    ExpectRefused("coefficient file too long", 3, 2, dir / "long.dat", positionsFile, dir / "long.dat",
                  "names 168 records");
    ExpectRefused("position file of another N", 3, 2, coefficients, dir / gaunt::positions::PositionFileName(2, 2),
                  dir / gaunt::positions::PositionFileName(2, 2), "a position file for N = 3, n = 2 has");
}

// The position file is fully determined by its N and n; one of another
// table whose size happens to agree, or a damaged one, is refused at its
// first wrong record instead of sending look-ups to the wrong coefficients.
TEST_F(ReaderOnRealFiles, PositionFilesNotOfTheTablesLayoutAreRefused) {
    // (6,2) and (10,1) have 720 position records each: a swapped pair.
    WriteReferenceTable(6, 2, dir.path());
    WriteReferenceTable(10, 1, dir.path());
    const fs::path positions62 = dir / gaunt::positions::PositionFileName(6, 2);
    const fs::path positions101 = dir / gaunt::positions::PositionFileName(10, 1);
    ASSERT_EQ(fs::file_size(positions62), fs::file_size(positions101));

    WriteReferenceTable(3, 2, dir.path());
    const fs::path positions32 = dir / gaunt::positions::PositionFileName(3, 2);
    const std::vector<unsigned char> layout = ReadFile(positions32);
    std::vector<unsigned char> zeros(layout.size(), 0);
    WriteFile(dir / "zeros.dat", zeros);
    std::vector<unsigned char> lastChanged = layout;
    lastChanged[lastChanged.size() - 4] ^= 1;  // the last record: -1 becomes -2
    WriteFile(dir / "last.dat", lastChanged);
    std::vector<unsigned char> twoSlotsSwapped = layout;
    std::swap_ranges(twoSlotsSwapped.begin() + 8, twoSlotsSwapped.begin() + 12, twoSlotsSwapped.begin() + 24);
    WriteFile(dir / "swapped.dat", twoSlotsSwapped);
    const fs::path coefficients32 = dir / CoefficientName(3, 2);

    ExpectRefused("positions of (10,1) for (6,2)", 6, 2, dir / CoefficientName(6, 2), positions101, positions101,
                  "position record 2 (m = -2, nu = 1, mu = -1, q = 2) holds 1, the layout of N = 6, n = 2 has -1");
    ExpectRefused("positions of (6,2) for (10,1)", 10, 1, dir / CoefficientName(10, 1), positions62, positions62,
                  "not the position file of this table");
    ExpectRefused("all zero", 3, 2, coefficients32, dir / "zeros.dat", dir / "zeros.dat",
                  "position record 1 (m = -2, nu = 1, mu = -1, q = 1) holds 0, the layout of N = 3, n = 2 has -1");
    ExpectRefused("last record damaged", 3, 2, coefficients32, dir / "last.dat", dir / "last.dat",
                  "position record " + std::to_string(layout.size() / 4 - 1));
    ExpectRefused("two slots swapped", 3, 2, coefficients32, dir / "swapped.dat", dir / "swapped.dat",
                  "position record 2 ");
}

// Each group's first record holds its highest degree, p = n + nu, whose
// coefficient is never zero: a file of the right size that is zeroed (or a
// sparse file never written) is refused at its first zero there, while a
// zero further into a group is a value like any other.
TEST_F(ReaderOnRealFiles, ZeroedCoefficientFilesAreRefusedAtTheFirstZeroGroupStart) {
    WriteReferenceTable(3, 2, dir.path());
    const fs::path coefficients = dir / CoefficientName(3, 2);
    const fs::path positionsFile = dir / gaunt::positions::PositionFileName(3, 2);
    const std::vector<unsigned char> sound = ReadFile(coefficients);
    const auto withRecords = [&](std::initializer_list<std::size_t> records, unsigned char signByte) {
        std::vector<unsigned char> bytes = sound;
        for (std::size_t k : records) {
            std::fill_n(bytes.begin() + 10 * k, 10, 0);
            bytes[10 * k + 9] = signByte;
        }
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<unsigned char> bytes;
        std::string reason;  // "" for accepted
    };
    // Groups of (3, 2) begin at records 0 (m = -2, nu = 1, mu = -1), 1 (mu = 0), 2 (mu = 1, two records), 4.
    const Case cases[] = {
        {"all zeros", std::vector<unsigned char>(sound.size(), 0),
         "record 0 (a(-2,2,-1,1,3), the first of its group) is zero"},
        {"one group start zeroed", withRecords({2, 7}, 0), "record 2 (a(-2,2,1,1,3), the first of its group) is zero"},
        {"a negative zero", withRecords({1}, 0x80), "record 1 (a(-2,2,0,1,3), the first of its group) is zero"},
        {"a zero inside a group", withRecords({3}, 0), ""},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "damaged.dat", c.bytes);
        if (c.reason.empty()) {
            EXPECT_NO_THROW(TableReader(3, 2, dir / "damaged.dat", positionsFile)) << c.what;
            continue;
        }
        ExpectRefused(c.what, 3, 2, dir / "damaged.dat", positionsFile, dir / "damaged.dat", c.reason);
        ExpectRefused(c.what, 3, 2, dir / "damaged.dat", positionsFile, dir / "damaged.dat",
                      "a coefficient of the highest degree never is: the file is zeroed or damaged");
    }
    // A file whose size was set but whose records were never written.
    { std::ofstream sparse(dir / "sparse.dat", std::ios::binary); }
    fs::resize_file(dir / "sparse.dat", sound.size());
    ExpectRefused("sparse", 3, 2, dir / "sparse.dat", positionsFile, dir / "sparse.dat", "record 0 (a(-2,2,-1,1,3)");
}

// Anything but a regular file is refused before it is read: a FIFO without
// a writer must not hang the reader, a device must not be read without end.
TEST_F(ReaderOnRealFiles, NoRegularFilesAreRefusedNamingTheirKind) {
    WriteReferenceTable(1, 1, dir.path());
    const fs::path coefficients = dir / CoefficientName(1, 1);
    const fs::path positionsFile = dir / gaunt::positions::PositionFileName(1, 1);
    const fs::path fifo = dir / "fifo.dat";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(dir / "folder.dat");
    fs::create_symlink(fifo, dir / "link-to-fifo.dat");

    ExpectRefused("FIFO as position file", 1, 1, coefficients, fifo, fifo, "is not a regular file but a FIFO");
    ExpectRefused("FIFO as coefficient file", 1, 1, fifo, positionsFile, fifo, "is not a regular file but a FIFO");
    ExpectRefused("a link to a FIFO", 1, 1, dir / "link-to-fifo.dat", positionsFile, dir / "link-to-fifo.dat",
                  "a FIFO");
    ExpectRefused("endless device", 1, 1, "/dev/zero", positionsFile, "/dev/zero",
                  "is not a regular file but a character device");
    ExpectRefused("empty device", 1, 1, coefficients, "/dev/null", "/dev/null", "a character device");
    ExpectRefused("folder", 1, 1, dir / "folder.dat", positionsFile, dir / "folder.dat", "a folder");

    EXPECT_THROW(gaunt_tables::ReadWholeFile(fifo), TableFileError);
    EXPECT_THROW(gaunt_tables::ReadWholeFile("/dev/zero"), TableFileError);
}

// ReadWholeFile shows the size before it reads: a refusal there reads
// nothing; an accepted file comes back whole.
TEST_F(ReaderOnRealFiles, ReadWholeFileChecksTheSizeFirst) {
    WriteFile(dir / "four.dat", {1, 2, 3, 4});
    std::uintmax_t seen = 0;
    EXPECT_EQ(gaunt_tables::ReadWholeFile(dir / "four.dat", [&](std::uintmax_t size) { seen = size; }),
              (std::vector<unsigned char>{1, 2, 3, 4}));
    EXPECT_EQ(seen, 4u);
    EXPECT_THROW(
        gaunt_tables::ReadWholeFile(dir / "four.dat", [](std::uintmax_t) { throw std::length_error("too large"); }),
        std::length_error);
}

// The header keeps to C++17: a translation unit of its own is compiled in
// that standard and reads the smallest table.
TEST_F(ReaderOnRealFiles, HeaderWorksInCxx17) {
    const TableReader table = Open(1, 1);
    EXPECT_EQ(
        ReadThroughCxx17(dir / CoefficientName(1, 1), dir / gaunt::positions::PositionFileName(1, 1), 0, 1, 0, 1, 2),
        table(0, 1, 0, 1, 2));
}

// The field-by-field decoder (for platforms without the x87 type) agrees
// with the stored bytes on x86-64.
TEST(ExtendedRecord, PortableDecoderAgreesWithTheNativeType) {
    const long double values[] = {
        1.0L,     -2.0L, 1.0L / 3, 0.0L, -0.0L, 1e-4940L /* subnormal */, LDBL_MAX, LDBL_MIN, -1.28220730911091e-12L,
        HUGE_VALL};
    for (const long double value : values) {
        unsigned char bytes[16] = {};
        std::memcpy(bytes, &value, 10);
        const long double decoded = gaunt_tables::DecodeExtendedPortable(bytes);
        EXPECT_EQ(decoded, value) << static_cast<double>(value);
        EXPECT_EQ(std::signbit(decoded), std::signbit(value));
    }
    const unsigned char one[10] = {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F};
    EXPECT_EQ(gaunt_tables::DecodeExtendedPortable(one), 1.0L);
    EXPECT_TRUE(std::isnan(gaunt_tables::DecodeExtendedPortable(
        std::array<unsigned char, 10>{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x7F}.data())));
}

}  // namespace
