#pragma once
// What a plan holds: the orders, the factorials and normalisation factors of
// every wave, and the index-only parts of the direct method, made on its
// first use and then shared by every request on the plan.
#include <cstddef>
#include <functional>
#include <atomic>
#include <mutex>
#include <vector>

#include <gaunt/translation/translation.h>

#include "index_parts.h"
#include "normalization.h"

namespace gaunt::translation::detail {

// alpha_0..qA, beta_1..qB of the canonical elements (index_parts.h) of the
// blocks (n, nu) that fit the memory budget, in canonical order; the other
// blocks are computed again by each translation that needs them. Blocks are
// held from the smallest n up, so the cost grows smoothly with the order.
struct HeldParts {
    static constexpr std::size_t NotHeld = static_cast<std::size_t>(-1);
    int order = 0;
    std::vector<std::size_t> blockStart;  // [n * (order + 1) + nu], or NotHeld
    std::vector<long double> values;
    std::size_t Start(int n, int nu) const {
        return blockStart[static_cast<std::size_t>(n) * static_cast<std::size_t>(order + 1) +
                          static_cast<std::size_t>(nu)];
    }
};

// The bytes the held parts of `order` take under the budget.
std::size_t HeldPartsBytes(int order, std::size_t budget);
// Made on `threads` threads; `poll` is asked on the calling thread between
// blocks (the other threads stop when it throws).
HeldParts MakeHeldParts(int order, std::size_t budget, unsigned threads, const std::function<void()>& poll);

// Number of alpha and beta of the canonical elements of block (n, nu).
std::size_t BlockPartCount(int n, int nu);
int LastQA(int n, int nu, int s);
int LastQB(int n, int nu, int s);

}  // namespace gaunt::translation::detail

namespace gaunt::translation {

struct Plan::Parts {
    Parts(int rows, int columns);
    int rowOrder, columnOrder, order;  // order = the larger of the two
    std::size_t rows, columns;
    detail::Factorials factorials;
    detail::NormalizationFactors normalization;
    // The memory the held parts may take: all of them up to N = 42 (about
    // 390 MB at N = 40); beyond, the blocks of the smaller n. Set before the
    // first direct request (the tests hold fewer to reach the other path).
    std::size_t partsBudget = std::size_t{512} << 20;

    // The direct method's parts, made once on first use (by any thread).
    const detail::HeldParts& Held(unsigned threads, const std::function<void()>& poll) const;
    bool HeldMade() const;

private:
    mutable std::once_flag heldOnce_;
    mutable detail::HeldParts held_;
    mutable std::atomic<bool> heldMade_{false};
};

}  // namespace gaunt::translation
