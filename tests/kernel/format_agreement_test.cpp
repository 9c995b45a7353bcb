// The window's table run computes each group's bound Q inside its own
// arithmetic, as designed; the file format states the same rule once. They
// must agree on every group of every table up to the largest order.
#include <gtest/gtest.h>

#include <algorithm>

#include <gaunt/format/table_format.h>
#include <gaunt/kernel/coefficient_table.h>

namespace {

TEST(KernelFormatAgreement, GroupBoundOfTheRunIsTheFormatsForEveryTableUpToTheLargestOrder) {
    // Q rests on n, nu and m + mu alone: one (m, mu) for every sum covers
    // every group of every N <= MaxTableN.
    for (int n = 0; n <= gaunt::format::MaxTableN; ++n)
        for (int nu = 1; nu <= gaunt::format::MaxTableN; ++nu)
            for (int t = -(n + nu); t <= n + nu; ++t) {
                const int m = std::clamp(t, -n, n);
                const int mu = t - m;
                ASSERT_EQ(gaunt::kernel::BoundsOfGroup(m, n, mu, nu).Q, gaunt::format::GroupBound(m, n, mu, nu))
                    << "m " << m << " n " << n << " mu " << mu << " nu " << nu;
            }
}

}  // namespace
