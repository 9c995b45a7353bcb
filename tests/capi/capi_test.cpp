// The C API as a C program sees it: the values of both arithmetics handed
// into caller memory (padding bytes zero), whole tables and the indices of
// their records, stopping a table, and every kind of refusal with its status
// and a message that names the value at fault.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt_tables/gaunt_tables.h>
#include <gaunt/kernel/record_file.h>

using gaunt::kernel::GauntByRecursion;
using gaunt::kernel::TableRunEnd;
using gaunt::kernel::GenerateCoefficientRecords;
using gaunt::kernel::RecordSink;

namespace {

// The 16 bytes of a long double slot, padding included.
std::array<unsigned char, 16> Slot(const long double& value) {
    std::array<unsigned char, 16> bytes{};
    std::memcpy(bytes.data(), &value, bytes.size());
    return bytes;
}

// The slot a value must occupy: its 10 bytes, then zeros.
std::array<unsigned char, 16> Expected(long double value) {
    std::array<unsigned char, 16> bytes{};
    std::memcpy(bytes.data(), &value, 10);
    return bytes;
}

// A buffer whose padding starts out as garbage, so that zeros are written.
std::vector<long double> Garbage(std::size_t count) {
    std::vector<long double> values(count);
    std::memset(static_cast<void*>(values.data()), 0xA5, count * sizeof(long double));
    return values;
}

struct KnownValue {
    int m, n, mu, nu, p;
    long double value;  // the correctly rounded coefficient
};

// Known coefficients, so that indices reach the library in the right order
// (a(m,n,mu,nu,p) = a(mu,nu,m,n,p), every other exchange changes the value).
TEST(CApiCoefficient, KnownValuesByBothArithmetics) {
    const KnownValue cases[] = {
        {0, 1, 0, 1, 0, 1.0L / 3},    {0, 1, 0, 1, 2, 2.0L / 3},      {1, 1, -1, 1, 0, -1.0L / 3},
        {-1, 4, -3, 7, 5, 1.0L / 17}, {-3, 7, 2, 5, 4, 86.0L / 2431}, {-4, 6, -3, 5, 7, 105.0L / 323},
        {1, 5, -2, 7, 7, 0.0L},  // n + nu - p odd
        {0, 2, 0, 2, 5, 0.0L},   // p above n + nu
        {2, 3, 2, 3, 2, 0.0L},   // p below |m + mu|
    };
    for (const KnownValue& c : cases) {
        SCOPED_TRACE("a(" + std::to_string(c.m) + "," + std::to_string(c.n) + "," + std::to_string(c.mu) + "," +
                     std::to_string(c.nu) + "," + std::to_string(c.p) + ")");
        long double exact = 1.0L, recursion = 1.0L;
        ASSERT_EQ(gaunt_coefficient(c.m, c.n, c.mu, c.nu, c.p, GAUNT_CORRECTLY_ROUNDED, &exact), GAUNT_SUCCESS);
        ASSERT_EQ(gaunt_coefficient(c.m, c.n, c.mu, c.nu, c.p, GAUNT_RECURSION, &recursion), GAUNT_SUCCESS);
        if (c.value == 0.0L) {
            EXPECT_EQ(Slot(exact), Expected(+0.0L));  // an exact zero, positive
            EXPECT_EQ(recursion, 0.0L);
        } else {
            // A quotient of two small integers is correctly rounded itself.
            EXPECT_EQ(Slot(exact), Expected(c.value));
            EXPECT_NEAR(static_cast<double>(recursion), static_cast<double>(c.value),
                        1e-12 * std::abs(double(c.value)));
        }
        // Each arithmetic gives its library's value bit for bit.
        EXPECT_EQ(Slot(exact), Expected(gaunt::correctly_rounded::Coefficient(c.m, c.n, c.mu, c.nu, c.p)));
        EXPECT_EQ(Slot(recursion), Expected(GauntByRecursion(c.m, c.n, c.mu, c.nu, c.p)));
    }
}

// The largest orders: P_n^-n P_n^-n = C(2n, n) P_2n^-2n, about 2.05e600 for
// n = 1000, far beyond a double (log10 C(2000, 1000) = 600.31136210...).
TEST(CApiCoefficient, LargestDegree) {
    long double a = 0.0L;
    ASSERT_EQ(gaunt_coefficient(-1000, 1000, -1000, 1000, 2000, GAUNT_CORRECTLY_ROUNDED, &a), GAUNT_SUCCESS);
    EXPECT_NEAR(static_cast<double>(log10l(a)), 600.3113621048, 1e-9);
    EXPECT_EQ(Slot(a), Expected(gaunt::correctly_rounded::Coefficient(-1000, 1000, -1000, 1000, 2000)));
}

// A family holds every degree from the highest down, each the coefficient
// of its own; the buffer must hold it.
TEST(CApiFamily, EveryDegreeOfTheExpansion) {
    for (const int arithmetic : {GAUNT_CORRECTLY_ROUNDED, GAUNT_RECURSION}) {
        SCOPED_TRACE(arithmetic);
        std::size_t length = 0;
        ASSERT_EQ(gaunt_family_length(-3, 7, 2, 5, &length), GAUNT_SUCCESS);
        EXPECT_EQ(length, 6u);  // q = 0 .. min(7, 5, (12 - 1)/2)
        std::vector<long double> values = Garbage(length);
        std::size_t written = 0;
        ASSERT_EQ(gaunt_family(-3, 7, 2, 5, arithmetic, values.data(), values.size(), &written), GAUNT_SUCCESS);
        EXPECT_EQ(written, length);
        for (std::size_t q = 0; q < length; ++q) {
            long double single = 0.0L;
            ASSERT_EQ(gaunt_coefficient(-3, 7, 2, 5, 12 - 2 * static_cast<int>(q), arithmetic, &single), GAUNT_SUCCESS);
            EXPECT_EQ(Slot(values[q]), Slot(single)) << "q = " << q;
        }
        EXPECT_EQ(gaunt_family(-3, 7, 2, 5, arithmetic, values.data(), length - 1, &written), GAUNT_INVALID_ARGUMENT);
        EXPECT_STREQ(gaunt_last_error(), "the buffer holds 5 elements, the family has 6");
    }
}

// The bytes the table generator writes into the coefficient file.
std::vector<unsigned char> GeneratorBytes(int N, int n) {
    struct MemorySink final : RecordSink {
        std::vector<unsigned char> bytes;
        void Write(const unsigned char* data, std::size_t count) override {
            bytes.insert(bytes.end(), data, data + count);
        }
        void Close() override {}
        void Discard() noexcept override {}
    } sink;
    EXPECT_EQ(GenerateCoefficientRecords(N, n, sink, {}), TableRunEnd::Complete);
    return sink.bytes;
}

// By the recursion a table is the coefficient file record for record; the
// indices of each record give back its value (the zero records included)
// through the single coefficients.
TEST(CApiTable, RecursionTableIsTheFileAndItsIndicesNameEachRecord) {
    const int N = 7, n = 4;
    std::size_t records = 0;
    ASSERT_EQ(gaunt_table_length(N, n, &records), GAUNT_SUCCESS);
    const std::vector<unsigned char> file = GeneratorBytes(N, n);
    ASSERT_EQ(records * 10, file.size());

    std::vector<long double> values = Garbage(records);
    ASSERT_EQ(gaunt_table(N, n, GAUNT_RECURSION, values.data(), records, nullptr, nullptr), GAUNT_SUCCESS);
    std::vector<gaunt_record_index> indices(records);
    ASSERT_EQ(gaunt_table_indices(N, n, indices.data(), records), GAUNT_SUCCESS);

    std::vector<long double> exact = Garbage(records);
    ASSERT_EQ(gaunt_table(N, n, GAUNT_CORRECTLY_ROUNDED, exact.data(), records, nullptr, nullptr), GAUNT_SUCCESS);
    int zeroRecords = 0;
    for (std::size_t k = 0; k < records; ++k) {
        long double fileValue = 0.0L;
        std::memcpy(&fileValue, file.data() + 10 * k, 10);
        ASSERT_EQ(Slot(values[k]), Expected(fileValue)) << "record " << k;
        const gaunt_record_index& at = indices[k];
        long double single = 0.0L;
        ASSERT_EQ(gaunt_coefficient(at.m, n, at.mu, at.nu, at.p, GAUNT_CORRECTLY_ROUNDED, &single), GAUNT_SUCCESS);
        ASSERT_EQ(Slot(exact[k]), Slot(single))
            << "record " << k << ": a(" << at.m << "," << n << "," << at.mu << "," << at.nu << "," << at.p << ")";
        if (exact[k] == 0.0L) ++zeroRecords;
    }
    EXPECT_GT(zeroRecords, 0);
    // The groups run m = -n.., nu = 1.., mu = -nu..; each starts at p = n + nu.
    EXPECT_EQ(indices.front().m, -n);
    EXPECT_EQ(indices.front().nu, 1);
    EXPECT_EQ(indices.front().mu, -1);
    EXPECT_EQ(indices.front().p, n + 1);
    EXPECT_EQ(indices.back().m, n);
    EXPECT_EQ(indices.back().nu, N);
    EXPECT_EQ(indices.back().mu, N);
}

TEST(CApiTable, CorrectlyRoundedTableIsTheEvaluators) {
    std::size_t records = 0;
    ASSERT_EQ(gaunt_table_length(30, 30, &records), GAUNT_SUCCESS);
    std::vector<long double> values = Garbage(records);
    ASSERT_EQ(gaunt_table(30, 30, GAUNT_CORRECTLY_ROUNDED, values.data(), records, nullptr, nullptr), GAUNT_SUCCESS);
    const std::vector<long double> expected = gaunt::correctly_rounded::Table(30, 30);
    ASSERT_EQ(records, expected.size());
    for (std::size_t k = 0; k < records; ++k) ASSERT_EQ(Slot(values[k]), Expected(expected[k])) << "record " << k;
}

int AskToStop(void* calls) {
    ++*static_cast<int*>(calls);
    return 1;
}

int NeverStop(void* calls) {
    ++*static_cast<int*>(calls);
    return 0;
}

// The stop callback is asked at once; asking to stop ends either arithmetic
// with GAUNT_INTERRUPTED, and a callback that never asks changes nothing.
TEST(CApiTable, StopCallback) {
    std::size_t records = 0;
    ASSERT_EQ(gaunt_table_length(20, 20, &records), GAUNT_SUCCESS);
    std::vector<long double> values(records);
    for (const int arithmetic : {GAUNT_CORRECTLY_ROUNDED, GAUNT_RECURSION}) {
        SCOPED_TRACE(arithmetic);
        int calls = 0;
        EXPECT_EQ(gaunt_table(20, 20, arithmetic, values.data(), records, AskToStop, &calls), GAUNT_INTERRUPTED);
        EXPECT_EQ(calls, 1);
        EXPECT_STREQ(gaunt_last_error(), "coefficient table N = 20, n = 20: stopped on request");

        calls = 0;
        EXPECT_EQ(gaunt_table(20, 20, arithmetic, values.data(), records, NeverStop, &calls), GAUNT_SUCCESS);
        EXPECT_GE(calls, 1);
    }
}

struct Refused {
    const char* what;
    std::function<int()> call;
    int status;
    const char* message;  // a part of the message
};

TEST(CApiErrors, StatusAndMessageOfEachRefusal) {
    long double value = 0.0L;
    long double buffer[64];
    std::size_t length = 0;
    gaunt_record_index indices[4];
    gaunt_table_set* set = nullptr;
    const int exact = GAUNT_CORRECTLY_ROUNDED, recursion = GAUNT_RECURSION;
    const Refused cases[] = {
        {"m above n", [&] { return gaunt_coefficient(2, 1, 0, 1, 0, exact, &value); }, GAUNT_INVALID_ARGUMENT,
         "a(2,1,0,1,p): order m = 2 exceeds the degree n = 1"},
        {"mu above nu, by the recursion", [&] { return gaunt_coefficient(0, 1, -3, 2, 0, recursion, &value); },
         GAUNT_INVALID_ARGUMENT, "order mu = -3 exceeds the degree nu = 2"},
        {"negative degree", [&] { return gaunt_family_length(0, -1, 0, 1, &length); }, GAUNT_INVALID_ARGUMENT,
         "degree n = -1 is negative"},
        {"degree above 1000", [&] { return gaunt_coefficient(0, 1001, 0, 1, 1001, recursion, &value); },
         GAUNT_DEGREE_TOO_LARGE, "n = 1001 is above the largest supported degree 1000"},
        {"recursion overflows", [&] { return gaunt_coefficient(0, 900, 0, 900, 0, recursion, &value); },
         GAUNT_ARITHMETIC_FAULT, "a(0,900,0,900,0) by the recursion: "},
        {"unknown arithmetic", [&] { return gaunt_coefficient(0, 1, 0, 1, 0, 2, &value); }, GAUNT_INVALID_ARGUMENT,
         "arithmetic = 2 is neither"},
        {"null value", [&] { return gaunt_coefficient(0, 1, 0, 1, 0, recursion, nullptr); }, GAUNT_INVALID_ARGUMENT,
         "value is a null pointer"},
        {"table N above 214", [&] { return gaunt_table_length(215, 1, &length); }, GAUNT_DEGREE_TOO_LARGE, "N = 215"},
        {"table n above N", [&] { return gaunt_table(3, 4, exact, buffer, 64, nullptr, nullptr); },
         GAUNT_INVALID_ARGUMENT, "N = 3, n = 4: the split value n must lie in 1..N"},
        {"recursion table N above 20", [&] { return gaunt_table(21, 1, recursion, buffer, 64, nullptr, nullptr); },
         GAUNT_DEGREE_TOO_LARGE, "the recursion makes tables up to N = 20"},
        {"table buffer too small", [&] { return gaunt_table(1, 1, recursion, buffer, 11, nullptr, nullptr); },
         GAUNT_INVALID_ARGUMENT, "the buffer holds 11 elements, the table has 12"},
        {"indices buffer too small", [&] { return gaunt_table_indices(1, 1, indices, 4); }, GAUNT_INVALID_ARGUMENT,
         "the buffer holds 4 elements, the table has 12"},
        // Sets are refused before anything is written or read.
        {"recursion set beyond N = 20", [&] { return gaunt_write_tables(21, ".", recursion, nullptr, nullptr); },
         GAUNT_DEGREE_TOO_LARGE, "N = 21 is out of range: coefficient tables by the recursion need 1 <= N <= 20"},
        {"set of N = 0", [&] { return gaunt_write_tables(0, ".", exact, nullptr, nullptr); }, GAUNT_INVALID_ARGUMENT,
         "N = 0 is out of range"},
        {"write into a file", [&] { return gaunt_write_tables(2, "/dev/null", exact, nullptr, nullptr); },
         GAUNT_IO_ERROR, "folder /dev/null is not a folder"},
        {"open a set beyond N = 214", [&] { return gaunt_tables_open(".", 215, &set); }, GAUNT_DEGREE_TOO_LARGE,
         "N = 215 is out of range: table sets have 1 <= N <= 214"},
        // The folder of a set to open is held to the rule of a set to write,
        // in the same words.
        {"open in a file", [&] { return gaunt_tables_open("/dev/null", 20, &set); }, GAUNT_IO_ERROR,
         "folder /dev/null is not a folder"},
        {"open in a missing folder", [&] { return gaunt_tables_open("/nonexistent-folder-of-no-test", 20, &set); },
         GAUNT_IO_ERROR, "folder /nonexistent-folder-of-no-test does not exist"},
        {"open with no folder", [&] { return gaunt_tables_open(nullptr, 20, &set); }, GAUNT_INVALID_ARGUMENT,
         "folder is a null pointer"},
        {"look up in no set", [&] { return gaunt_tables_lookup(nullptr, 0, 1, 0, 1, 0, &value); },
         GAUNT_INVALID_ARGUMENT, "set is a null pointer"},
    };
    for (const Refused& c : cases) {
        EXPECT_EQ(c.call(), c.status) << c.what << ": " << gaunt_last_error();
        EXPECT_NE(std::string(gaunt_last_error()).find(c.message), std::string::npos)
            << c.what << ": " << gaunt_last_error();
    }
}

// Results are left alone on failure; the message belongs to the thread
// whose call failed.
TEST(CApiErrors, MessagePerThreadAndResultsUntouched) {
    long double value = 42.0L;
    ASSERT_EQ(gaunt_coefficient(2, 1, 0, 1, 0, GAUNT_CORRECTLY_ROUNDED, &value), GAUNT_INVALID_ARGUMENT);
    EXPECT_EQ(value, 42.0L);
    const std::string mine = gaunt_last_error();
    std::string theirs;
    std::thread other([&] {
        long double v = 0.0L;
        EXPECT_EQ(gaunt_coefficient(0, 1, 0, 1001, 0, GAUNT_CORRECTLY_ROUNDED, &v), GAUNT_DEGREE_TOO_LARGE);
        theirs = gaunt_last_error();
    });
    other.join();
    EXPECT_EQ(gaunt_last_error(), mine);
    EXPECT_NE(theirs, mine);
    // A success leaves the last message as it was.
    ASSERT_EQ(gaunt_coefficient(0, 1, 0, 1, 0, GAUNT_CORRECTLY_ROUNDED, &value), GAUNT_SUCCESS);
    EXPECT_EQ(gaunt_last_error(), mine);
    EXPECT_STREQ(gaunt_status_text(GAUNT_DEGREE_TOO_LARGE), "degree too large");
}

}  // namespace
