// The header-only reader on real table files written by the generator and
// the position writer.
#include <gtest/gtest.h>

#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "gaunt_tables_reader.hpp"
#include "table_files.h"

namespace {

using namespace cli_test;
using gaunt_tables::TableFileError;
using gaunt_tables::TableReader;

class ReaderOnRealFiles : public ::testing::Test {
protected:
    gaunt_cli::ScratchDir dir;

    TableReader Open(int N, int n) {
        WriteReferenceTable(N, n, dir.path());
        return TableReader(N, n, dir.path() / CoefficientName(N, n), dir.path() / positions::PositionFileName(N, n));
    }
};

// The twelve coefficients of the smallest table, looked up by their indices.
TEST_F(ReaderOnRealFiles, SmallestTableGivesTheKnownCoefficients) {
    const TableReader table = Open(1, 1);
    struct Case { int m, mu, nu, p; long double value; };
    const Case cases[] = {
        {-1, -1, 1, 2, 2.0L},      {-1, 0, 1, 2, 1.0L},       {-1, 1, 1, 2, 1.0L / 3},
        {-1, 1, 1, 0, -1.0L / 3},  {0, -1, 1, 2, 1.0L},       {0, 0, 1, 2, 2.0L / 3},
        {0, 0, 1, 0, 1.0L / 3},    {0, 1, 1, 2, 1.0L / 3},    {1, -1, 1, 2, 1.0L / 3},
        {1, -1, 1, 0, -1.0L / 3},  {1, 0, 1, 2, 1.0L / 3},    {1, 1, 1, 2, 1.0L / 3},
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
    const std::vector<unsigned char> bytes = ReadFile(dir.path() / CoefficientName(N, n));
    ASSERT_EQ(table.recordCount() * 10, bytes.size());
    std::int32_t expectedSlot = 0;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu)
                for (int q = 0; q <= positions::GroupBound(m, n, mu, nu); ++q, ++expectedSlot) {
                    ASSERT_EQ(table.slot(m, mu, nu, q), expectedSlot);
                    const long double value = table(m, n, mu, nu, n + nu - 2 * q);
                    ASSERT_EQ(std::memcmp(&value, bytes.data() + 10 * expectedSlot, 10), 0)
                        << "record " << expectedSlot;
                }
    EXPECT_EQ(static_cast<std::size_t>(expectedSlot), table.recordCount());
}

// The group m = 0, mu = 2, nu = 3 of a table with n = 2 holds 1/7, a
// closed-form zero and a zero record; a zero record reads as zero.
TEST_F(ReaderOnRealFiles, ZeroRecordsReadAsZero) {
    const TableReader table = Open(3, 2);
    EXPECT_NEAR(static_cast<double>(table(0, 2, 2, 3, 5)), 1.0 / 7, 1e-13);
    EXPECT_EQ(table(0, 2, 2, 3, 3), 0.0L);
    EXPECT_EQ(table(0, 2, 2, 3, 1), 0.0L);
    EXPECT_GE(table.slot(0, 2, 3, 2), 0) << "the zero record has a slot of its own";
}

TEST_F(ReaderOnRealFiles, IndicesTheTablesDoNotHoldGiveZero) {
    const TableReader table = Open(3, 2);
    struct Case { const char* why; int m, n, mu, nu, p; };
    const Case cases[] = {
        {"odd n+nu-p", 0, 2, 0, 2, 3},
        {"q beyond n (p too low)", 0, 2, 0, 3, -1},
        {"p above n+nu", 0, 2, 0, 2, 6},
        {"empty slot (q > Q)", -2, 2, -1, 1, 1},
        {"another n than the file's", 0, 1, 0, 1, 2},
        {"|m| > n", 3, 2, 0, 1, 3},
        {"|mu| > nu", 0, 2, 2, 1, 3},
        {"nu above N", 0, 2, 0, 4, 6},
        {"nu below 1", 0, 2, 0, 0, 2},
        {"extreme m", INT32_MIN, 2, 0, 1, 3},
        {"extreme p", 0, 2, 0, 1, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(table(c.m, c.n, c.mu, c.nu, c.p), 0.0L) << c.why;
}

TEST(Reader, RefusesTableIndicesNoTableCanHave) {
    const int cases[][2] = {{0, 1}, {3, 0}, {3, 4}, {201, 1}, {INT32_MAX, INT32_MAX}};
    for (const auto& [N, n] : cases)
        EXPECT_THROW(TableReader(N, n, "Vorlane.dat", "Tessaly.dat"), std::invalid_argument) << N << " " << n;
}

TEST_F(ReaderOnRealFiles, MissingAndWrongSizedFilesAreRefusedNamingTheFile) {
    WriteReferenceTable(3, 2, dir.path());
    WriteReferenceTable(2, 2, dir.path());
    const fs::path coefficients = dir.path() / CoefficientName(3, 2);
    const fs::path positionsFile = dir.path() / positions::PositionFileName(3, 2);
    std::vector<unsigned char> shortCoefficients = ReadFile(coefficients);
    shortCoefficients.resize(shortCoefficients.size() - 10);
    WriteFile(dir.path() / "short.dat", shortCoefficients);
    std::vector<unsigned char> longCoefficients = ReadFile(coefficients);
    longCoefficients.resize(longCoefficients.size() + 10);
    WriteFile(dir.path() / "long.dat", longCoefficients);

    struct Case { const char* why; fs::path coefficients, positions; fs::path blamed; const char* reason; };
    const Case cases[] = {
        {"no coefficient file", dir.path() / "none.dat", positionsFile, dir.path() / "none.dat", "no such file"},
        {"no position file", coefficients, dir.path() / "none.dat", dir.path() / "none.dat", "no such file"},
        {"short coefficient file", dir.path() / "short.dat", positionsFile, dir.path() / "short.dat", "short"},
        {"coefficient file too long", dir.path() / "long.dat", positionsFile, dir.path() / "long.dat", "bytes"},
        {"position file of another N", coefficients, dir.path() / positions::PositionFileName(2, 2),
         dir.path() / positions::PositionFileName(2, 2), "position file for N = 3, n = 2"},
    };
    for (const Case& c : cases) {
        try {
            TableReader(3, 2, c.coefficients, c.positions);
            ADD_FAILURE() << c.why << ": accepted";
        } catch (const TableFileError& e) {
            EXPECT_EQ(e.file(), c.blamed) << c.why;
            EXPECT_NE(std::string(e.what()).find(c.blamed.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.reason), std::string::npos) << e.what();
        }
    }
}

// The field-by-field decoder (for platforms without the x87 type) agrees
// with the stored bytes on x86-64.
TEST(ExtendedRecord, PortableDecoderAgreesWithTheNativeType) {
    const long double values[] = {1.0L, -2.0L, 1.0L / 3, 0.0L, -0.0L, 1e-4940L /* subnormal */,
                                  LDBL_MAX, LDBL_MIN, -1.28220730911091e-12L, HUGE_VALL};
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
