// The direct method's index parts: held for the blocks that fit the plan's
// budget and computed again for the others, with the same values either way
// (the path every order above 42 takes for its larger blocks).
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/translation/translation.h>

#include "plan_parts.h"

namespace {

namespace tr = gaunt::translation;

TEST(HeldParts, BlocksBeyondTheBudgetGiveTheSameMatrices) {
    const tr::Plan held(7, 5), partly(7, 5), none(7, 5);
    // Budgets before the first direct request: a few small blocks, nothing.
    const_cast<tr::Plan::Parts&>(partly.parts()).partsBudget = 4096;
    const_cast<tr::Plan::Parts&>(none.parts()).partsBudget = 0;
    EXPECT_EQ(gaunt::translation::detail::HeldPartsBytes(7, 0), 0u);
    EXPECT_GT(gaunt::translation::detail::HeldPartsBytes(7, 4096), 0u);
    tr::Options o;
    o.method = tr::Method::Direct;
    o.normalization = tr::Normalization::Xu;
    const tr::Displacement d{3.5L, 0.9L, -0.6L};
    std::vector<std::vector<tr::Complex>> A(3, std::vector<tr::Complex>(held.Rows() * held.Columns())), B = A;
    const tr::Plan* plans[] = {&held, &partly, &none};
    for (int k = 0; k < 3; ++k) tr::Matrices(*plans[k], {&d, 1}, o, A[k], B[k]);
    for (int k = 1; k < 3; ++k) {
        EXPECT_EQ(std::memcmp(A[0].data(), A[k].data(), A[0].size() * sizeof(tr::Complex)), 0) << k;
        EXPECT_EQ(std::memcmp(B[0].data(), B[k].data(), B[0].size() * sizeof(tr::Complex)), 0) << k;
    }
}

}  // namespace
