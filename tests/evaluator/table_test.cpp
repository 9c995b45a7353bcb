// Coefficient tables: the record order and counts of the coefficient file,
// the zero records, group ranges computed in parallel, and the refusals.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/evaluator/correctly_rounded.h>
#include "evaluator_test_support.h"
#include "expect_refusal.h"

namespace {

namespace cr = gaunt::correctly_rounded;
using evaluatortest::Bits;
using evaluatortest::RoundedBits;

TEST(CorrectlyRoundedTable, SmallestTableInFileOrder) {
    // Groups (m, nu, mu) = (-1,1,-1), (-1,1,0), (-1,1,1), (0,1,-1), ..., q = 0..Q.
    const char* values[] = {"2", "1", "1/3", "-1/3", "1", "2/3", "1/3", "1/3", "1/3", "-1/3", "1/3", "1/3"};
    const std::vector<long double> table = cr::Table(1, 1);
    ASSERT_EQ(table.size(), std::size(values));
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(Bits(table[i]), RoundedBits(mpq_class(values[i]))) << "record " << i;
}

TEST(CorrectlyRoundedTable, ZeroRecordWhereTheBoundRoundsUp) {
    // Group m = -2, nu = 2, mu = 1 of N = n = 2: x = 3, R = 2 (ties to even),
    // but the family ends at q = 1; its records are 8 .. 10.
    const std::vector<long double> table = cr::Table(2, 2);
    ASSERT_EQ(table.size(), 81u);
    const std::vector<long double> family = cr::Family(-2, 2, 1, 2);
    ASSERT_EQ(family.size(), 2u);
    EXPECT_EQ(Bits(table[8]), Bits(family[0]));
    EXPECT_EQ(Bits(table[9]), Bits(family[1]));
    EXPECT_EQ(Bits(table[10]), Bits(0.0L));
}

TEST(CorrectlyRoundedTable, GroupAndRecordCounts) {
    struct Case {
        int N, n;
        std::int64_t records;
    };
    const Case cases[] = {{1, 1, 12},      {2, 1, 36},    {2, 2, 81},      {3, 3, 259},
                          {10, 10, 15005}, {20, 1, 2520}, {20, 20, 197310}};
    for (const Case& c : cases) {
        EXPECT_EQ(cr::TableGroupCount(c.N, c.n), (2 * c.n + 1) * c.N * (c.N + 2)) << "N = " << c.N << ", n = " << c.n;
        EXPECT_EQ(cr::TableRecordCount(c.N, c.n), c.records) << "N = " << c.N << ", n = " << c.n;
        EXPECT_EQ(static_cast<std::int64_t>(cr::Table(c.N, c.n).size()), c.records) << "N = " << c.N << ", n = " << c.n;
    }
    // The largest table still numbers its records with 32-bit slots.
    EXPECT_EQ(cr::TableRecordCount(cr::MaxTableN, cr::MaxTableN), 2140039911);
    EXPECT_EQ(static_cast<std::int64_t>(cr::Table(cr::MaxTableN, 1).size()), cr::TableRecordCount(cr::MaxTableN, 1));
}

TEST(CorrectlyRoundedTable, RecordCountMatchesTheRecordsOfEveryTableUpToTwelve) {
    // The count sums over m + mu instead of walking the groups; the ends of
    // that sum (|m + mu| = n + nu, n = N, n = 1) are where it would slip.
    for (int N = 1; N <= 12; ++N)
        for (int n = 1; n <= N; ++n)
            ASSERT_EQ(cr::TableRecordCount(N, n), static_cast<std::int64_t>(cr::Table(N, n).size()))
                << "N = " << N << ", n = " << n;
}

TEST(CorrectlyRoundedTable, GroupRangesFromTwoThreadsMakeTheWholeTable) {
    const int N = 20, n = 13;
    const std::vector<long double> whole = cr::Table(N, n);
    const std::int64_t groups = cr::TableGroupCount(N, n);
    const std::int64_t split = groups / 2 + 7;  // inside an m, at no group boundary of nu
    std::vector<long double> first, second;
    std::thread a([&] { cr::TableGroups(N, n, 0, split, first); });
    std::thread b([&] { cr::TableGroups(N, n, split, groups - split, second); });
    a.join();
    b.join();
    first.insert(first.end(), second.begin(), second.end());
    ASSERT_EQ(first.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(Bits(first[i]), Bits(whole[i])) << "record " << i;

    // Ranges append: an empty range adds nothing, a single group its records.
    std::vector<long double> pieces;
    cr::TableGroups(N, n, 0, 0, pieces);
    EXPECT_TRUE(pieces.empty());
    for (std::int64_t g = 0; g < groups; g += 97)
        cr::TableGroups(N, n, g, std::min<std::int64_t>(97, groups - g), pieces);
    ASSERT_EQ(pieces.size(), whole.size());
    for (std::size_t i = 0; i < whole.size(); ++i) ASSERT_EQ(Bits(pieces[i]), Bits(whole[i])) << "record " << i;
}

using cli_test::ExpectRefusal;

TEST(CorrectlyRoundedTable, RefusesTablesOutsideTheRange) {
    ExpectRefusal<cr::DegreeTooLarge>([] { cr::TableGroupCount(215, 3); }, {"N = 215", "214"});
    ExpectRefusal<cr::DegreeTooLarge>([] { cr::Table(1000, 1000); }, {"N = 1000", "214"});
    ExpectRefusal<std::invalid_argument>([] { cr::TableRecordCount(20, 0); }, {"n = 0", "1..N"});
    ExpectRefusal<std::invalid_argument>([] { cr::Table(5, 6); }, {"N = 5", "n = 6"});
    ExpectRefusal<std::invalid_argument>([] { cr::TableGroupCount(0, 0); }, {"N = 0"});

    std::vector<long double> out;
    const std::int64_t groups = cr::TableGroupCount(3, 2);
    ExpectRefusal<std::out_of_range>([&] { cr::TableGroups(3, 2, -1, 2, out); }, {"from group -1", "75 groups"});
    ExpectRefusal<std::out_of_range>([&] { cr::TableGroups(3, 2, groups, 1, out); }, {"from group 75"});
    ExpectRefusal<std::out_of_range>([&] { cr::TableGroups(3, 2, 5, -1, out); }, {"-1 groups"});
    ExpectRefusal<std::out_of_range>([&] { cr::TableGroups(3, 2, 1, INT64_MAX, out); }, {"from group 1"});
    ExpectRefusal<std::out_of_range>([&] { cr::TableGroups(3, 2, groups + 1, 0, out); }, {"from group 76"});
    cr::TableGroups(3, 2, groups, 0, out);  // the empty range at the end
    EXPECT_TRUE(out.empty());
}

}  // namespace
