// Whole correctly rounded tables against the exact reference, record by
// record and bit for bit: every table of Wiscombe number 20, and two of 30.
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/evaluator/correctly_rounded.h>
#include "evaluator_test_support.h"
#include "exact_tables.h"

namespace {

namespace cr = gaunt::correctly_rounded;

// Values are compared through Bits, so a zero of the wrong sign counts as a mismatch. The size
// check comes first and is fatal, because the loop indexes both vectors by the same i.
void ExpectTableEqualsReference(int N, int n) {
    const std::vector<long double> table = cr::Table(N, n);
    const std::vector<long double> reference = cli_test::ExactReferenceValues(N, n);
    ASSERT_EQ(table.size(), reference.size()) << "N = " << N << ", n = " << n;
    std::size_t mismatches = 0;
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (evaluatortest::Bits(table[i]) == evaluatortest::Bits(reference[i])) continue;
        // Only the first five mismatches are printed, but counting continues, so the final check
        // reports the total for the table.
        if (++mismatches <= 5)
            ADD_FAILURE() << "N = " << N << ", n = " << n << ", record " << i << ": " << evaluatortest::Bits(table[i])
                          << " instead of " << evaluatortest::Bits(reference[i]);
    }
    EXPECT_EQ(mismatches, 0u) << "N = " << N << ", n = " << n;
}

// n starts at 1 because a table needs 1 <= n <= N.
TEST(CorrectlyRoundedTableReference, EveryTableOfWiscombeNumber20) {
    for (int n = 1; n <= 20; ++n) ExpectTableEqualsReference(20, n);
}

// One n inside the range and the end n = N.
TEST(CorrectlyRoundedTableReference, TablesOfWiscombeNumber30) {
    ExpectTableEqualsReference(30, 17);
    ExpectTableEqualsReference(30, 30);
}

}  // namespace
