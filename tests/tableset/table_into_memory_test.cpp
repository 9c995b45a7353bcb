// A table in memory is its file: record for record the bytes the set writer
// puts into Vorlane_<N>_<n>.dat, each in a long double whose other bytes are
// zero, whatever the number of threads; refusals leave the memory alone; a
// stop request is heard as in a run of files.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "expect_refusal.h"
#include "scratch_dir.h"
#include "table_files.h"
#include <gaunt/tableset/table_into_memory.h>
#include <gaunt/tableset/table_set_errors.h>
#include <gaunt/tableset/write_tables.h>

namespace {

using namespace cli_test;
using gaunt::tableset::Arithmetic;
using gaunt::tableset::RunControl;
using gaunt::tableset::TableEnd;
using gaunt::tableset::TableIntoMemory;

// Elements filled with a pattern no table writes, so that a byte left alone
// shows.
std::vector<long double> Garbage(std::size_t count) {
    std::vector<long double> values(count);
    std::memset(values.data(), 0xA5, count * sizeof(long double));
    return values;
}

std::vector<unsigned char> Bytes(const std::vector<long double>& values) {
    std::vector<unsigned char> bytes(values.size() * sizeof(long double));
    std::memcpy(bytes.data(), values.data(), bytes.size());
    return bytes;
}

// The memory a table of `file`'s records must become: each record in the
// first 10 bytes of its element, zeros after it.
std::vector<unsigned char> SlotsOf(const std::vector<unsigned char>& file) {
    const std::size_t records = file.size() / 10;
    std::vector<unsigned char> slots(records * sizeof(long double), 0);
    for (std::size_t k = 0; k < records; ++k) std::memcpy(&slots[k * sizeof(long double)], &file[k * 10], 10);
    return slots;
}

TEST(TableIntoMemory, IsTheCoefficientFileOfItsArithmeticOnAnyNumberOfThreads) {
    const int N = 9, n = 7;  // several chunks of groups for the correctly rounded values
    const std::size_t records = gaunt::tableset::CoefficientRecordCount(N, n);
    for (const Arithmetic arithmetic : {Arithmetic::Recursion, Arithmetic::CorrectlyRounded}) {
        gaunt::cli::ScratchDir dir;
        gaunt::tableset::WriteRequest request;
        request.N = N;
        request.n = n;
        request.files = gaunt::tableset::FileKinds::CoefficientFiles;
        request.arithmetic = arithmetic;
        request.folder = dir.path();
        ASSERT_EQ(gaunt::tableset::WriteTables(request).written.size(), 1u);
        const std::vector<unsigned char> expected = SlotsOf(ReadFile(dir.path() / CoefficientName(N, n)));
        ASSERT_EQ(expected.size(), records * sizeof(long double));
        for (const unsigned threads : {1u, 3u}) {
            const char* name = arithmetic == Arithmetic::Recursion ? "recursion" : "correctly rounded";
            SCOPED_TRACE(::testing::Message() << name << ", " << threads << " threads");
            // Memory beyond the table stays as it was.
            std::vector<long double> values = Garbage(records + 2);
            RunControl control;
            control.threads = threads;
            ASSERT_EQ(TableIntoMemory(N, n, arithmetic, values, control), TableEnd::Complete);
            const std::vector<unsigned char> bytes = Bytes(values);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), bytes.begin()));
            EXPECT_EQ(Bytes(std::vector<long double>(values.end() - 2, values.end())), Bytes(Garbage(2)));
        }
    }
}

TEST(TableIntoMemory, RefusesOrdersAndTooLittleMemoryBeforeComputing) {
    std::vector<long double> values = Garbage(64);
    const std::vector<unsigned char> untouched = Bytes(values);
    using Order = gaunt::tableset::OrderOutOfRange::Order;
    struct Case {
        int N, n;
        Arithmetic arithmetic;
        Order order;
        std::int64_t highest;
    };
    const Case orders[] = {
        {21, 1, Arithmetic::Recursion, Order::N, 20},        {215, 1, Arithmetic::CorrectlyRounded, Order::N, 214},
        {0, 1, Arithmetic::CorrectlyRounded, Order::N, 214}, {3, 4, Arithmetic::CorrectlyRounded, Order::n, 3},
        {3, 0, Arithmetic::Recursion, Order::n, 3},
    };
    for (const Case& c : orders) {
        SCOPED_TRACE(::testing::Message() << "N = " << c.N << ", n = " << c.n);
        ExpectRefusal<gaunt::tableset::OrderOutOfRange>([&] { (void)TableIntoMemory(c.N, c.n, c.arithmetic, values); },
                                                        {"is out of range"},
                                                        [&](const gaunt::tableset::OrderOutOfRange& e) {
                                                            EXPECT_EQ(e.order(), c.order);
                                                            EXPECT_EQ(e.highest(), c.highest);
                                                        });
    }
    // The table (1, 1) has 12 records.
    ExpectRefusal<gaunt::tableset::MemoryTooSmall>(
        [&] { (void)TableIntoMemory(1, 1, Arithmetic::Recursion, std::span(values).first(11)); },
        {"holds 11 elements", "N = 1, n = 1 has 12 records"},
        [](const gaunt::tableset::MemoryTooSmall& e) {
            EXPECT_EQ(e.available(), 11u);
            EXPECT_EQ(e.needed(), 12u);
        });
    EXPECT_EQ(Bytes(values), untouched);
}

// Asked at the start, as a run of files asks: a request to stop then ends
// the table before its first record; one never made lets it finish, with
// its progress told to the end.
TEST(TableIntoMemory, HeedsTheRunControl) {
    const std::size_t records = gaunt::tableset::CoefficientRecordCount(20, 20);
    for (const Arithmetic arithmetic : {Arithmetic::Recursion, Arithmetic::CorrectlyRounded}) {
        std::vector<long double> values = Garbage(records);
        int asked = 0;
        RunControl stopAtOnce;
        stopAtOnce.stopRequested = [&] { return ++asked > 0; };
        EXPECT_EQ(TableIntoMemory(20, 20, arithmetic, values, stopAtOnce), TableEnd::Stopped);
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(Bytes(values), Bytes(Garbage(records))) << "nothing computed after the stop";

        gaunt::tableset::Progress last;
        RunControl never;
        never.stopRequested = [] { return false; };
        never.progress = [&](const gaunt::tableset::Progress& p) { last = p; };
        EXPECT_EQ(TableIntoMemory(20, 20, arithmetic, values, never), TableEnd::Complete);
        EXPECT_EQ(last.groupsDone, gaunt::tableset::GroupCount(20, 20));
        EXPECT_EQ(last.groupsTotal, gaunt::tableset::GroupCount(20, 20));
        EXPECT_EQ(last.filesDone, 1);
        EXPECT_EQ(last.filesTotal, 1);
    }
}

}  // namespace
