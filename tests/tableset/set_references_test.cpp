// The references a recursion set is measured against are computed once per
// family for the whole set and shared between table n and table nu; each
// table must still end up with exactly its own values, in record order,
// whichever table's work computed them and in whatever order the tables
// were done.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/kernel/extended_record.h>
#include "reference_values.h"
#include <gaunt/tableset/table_set.h>

using gaunt::kernel::kExtendedRecordSize;
using gaunt::kernel::EncodeExtended;

namespace {

using gaunt::tableset::detail::RunState;
using gaunt::tableset::detail::SetReferences;

TEST(SetReferences, EveryTableHoldsTheEvaluatorsValuesInRecordOrder) {
    const int N = 7;
    std::int64_t groups = 0;
    for (int n = 1; n <= N; ++n) groups += gaunt::tableset::GroupCount(N, n);
    for (const std::vector<int>& order :
         {std::vector<int>{1, 2, 3, 4, 5, 6, 7}, std::vector<int>{7, 3, 5, 1, 6, 2, 4}}) {
        SetReferences references(N);
        RunState state(groups, N);
        for (const int n : order) ASSERT_TRUE(references.Fill(n, state));
        EXPECT_EQ(state.Snapshot().groupsDone, groups) << "every group of the set counted once";
        for (int n = 1; n <= N; ++n) {
            std::vector<long double> expected;
            gaunt::correctly_rounded::TableGroups(N, n, 0, gaunt::tableset::GroupCount(N, n), expected);
            ASSERT_EQ(expected.size(), gaunt::tableset::CoefficientRecordCount(N, n));
            const long double* values = references.ValuesOf(n);
            std::size_t differing = 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                unsigned char want[kExtendedRecordSize], got[kExtendedRecordSize];
                EncodeExtended(expected[i], want);
                EncodeExtended(values[i], got);
                if (std::memcmp(want, got, kExtendedRecordSize) != 0 && differing++ == 0)
                    ADD_FAILURE() << "table " << n << ", record " << i << ": " << values[i] << " instead of "
                                  << expected[i];
            }
            EXPECT_EQ(differing, 0u) << "table " << n;
        }
    }
}

TEST(SetReferences, AStoppedRunComputesNothingMore) {
    SetReferences references(5);
    RunState state(1, 5);
    state.Stop();
    EXPECT_FALSE(references.Fill(5, state));
    EXPECT_EQ(state.Snapshot().groupsDone, 0);
}

}  // namespace
