/*
 * Supplies reference values group by group in record order, either from exact arithmetic on demand
 * or from a store covering a whole set. The store's constructor walks every table once to fix
 * where each group starts; Fill then computes the groups of table n with nu >= n and copies those
 * with nu > n into the later tables. Calls of Fill for different n write disjoint groups, and
 * table n is whole once Fill has returned true for 1 .. n. ValueStream pulls blocks from any such
 * source and hands out single records.
 */
#include "reference_values.h"

#include <algorithm>
#include <stdexcept>

#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/exact/exact_gaunt.h>
#include "group_walk.h"
#include <gaunt/format/table_format.h>
#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset::detail {

GroupValues IndependentExactValues(std::int32_t N, std::int32_t n) {
    // Each call builds its own walk and the orders are captured by value, so calls share no state
    // and may start at any group.
    return [N, n](std::int64_t firstGroup, std::int64_t count, std::vector<long double>& out) {
        GroupWalk walk = GroupWalk::At(N, n, firstGroup);
        for (std::int64_t g = 0; g < count; ++g, walk.Next()) {
            const std::vector<long double> values =
                exact::ExactGauntGroupRounded(walk.m(), n, walk.mu(), walk.nu(), walk.Q());
            out.insert(out.end(), values.begin(), values.end());
        }
    };
}

SetReferences::SetReferences(std::int32_t N) : N_(N) {
    std::size_t startCount = 0;
    for (std::int32_t n = 1; n <= N; ++n) startCount += static_cast<std::size_t>(GroupCount(N, n)) + 1;
    groupStart_ = MappedMemory(startCount * sizeof(std::int64_t));
    auto* const starts = reinterpret_cast<std::int64_t*>(groupStart_.data());
    std::size_t at = 0;
    std::int64_t record = 0;
    for (std::int32_t n = 1; n <= N; ++n) {
        firstGroup_.push_back(at);
        for (GroupWalk walk(N, n); !walk.Done(); walk.Next()) {
            starts[at++] = record;
            record += walk.Q() + 1;
        }
        // The closing entry makes Start(n, GroupCount(N, n)) valid; Fill reads it at m = n to size
        // its last block.
        starts[at++] = record;
    }
    values_ = MappedMemory(static_cast<std::size_t>(record) * sizeof(long double));
}

long double* SetReferences::Start(std::int32_t n, std::int64_t group) const {
    const std::size_t at = firstGroup_[static_cast<std::size_t>(n - 1)] + static_cast<std::size_t>(group);
    return reinterpret_cast<long double*>(values_.data()) +
           reinterpret_cast<const std::int64_t*>(groupStart_.data())[at];
}

bool SetReferences::Fill(std::int32_t n, RunState& state) {
    // Group numbers in file order: each m has N (N + 2) groups, and within
    // one m the groups of nu start at nu^2 - 1, those of mu at mu + nu.
    const std::int64_t perM = std::int64_t{N_} * (N_ + 2);
    const std::int64_t belowN = std::int64_t{n} * n - 1;  // groups with nu < n in one m
    std::vector<long double> block;
    GroupTally tally(state);
    for (std::int32_t m = -n; m <= n; ++m) {
        if (state.Stopping()) return false;
        // For N = 3, n = 2, m = 1: perM = 15, belowN = 3, so first = 3 * 15 + 3 = 48, and the 12
        // groups of nu = 2 and 3 follow.
        const std::int64_t first = (m + n) * perM + belowN;
        block.clear();
        block.reserve(static_cast<std::size_t>(Start(n, first + perM - belowN) - Start(n, first)));
        correctly_rounded::TableGroups(N_, n, first, perM - belowN, block);
        std::copy(block.begin(), block.end(), Start(n, first));
        std::size_t at = 0;
        for (std::int32_t nu = n; nu <= N_; ++nu) {
            for (std::int32_t mu = -nu; mu <= nu; ++mu) {
                const auto length = static_cast<std::size_t>(format::GroupBound(m, n, mu, nu)) + 1;
                if (at + length > block.size()) throw std::logic_error("fewer reference values than records");
                // At nu = n the mirrored group lies in this same table and is computed under its
                // own m. Otherwise two groups are filled and two counted: for N = 2, Fill(1)
                // tallies 39 and Fill(2) 25, together the set's 64.
                if (nu > n) {
                    // Group (mu, n, m) of table nu: the same family, the same bound.
                    const std::int64_t mirror = (mu + nu) * perM + belowN + (m + n);
                    std::copy_n(block.data() + at, length, Start(nu, mirror));
                    tally.Add();
                }
                tally.Add();
                at += length;
            }
        }
        if (at != block.size()) throw std::logic_error("more reference values than records");
    }
    return true;
}

ValueStream::ValueStream(std::int32_t N, std::int32_t n, GroupValues source)
    : source_(std::move(source)), groups_(GroupCount(N, n)) {
    // For n = 7 a block is 2048 groups; the lower bound of 1 keeps blocks from becoming empty once
    // n + 1 exceeds 16384.
    groupsPerBlock_ = std::max<std::int64_t>(1, 16384 / (std::int64_t{n} + 1));
    // A group has at most n + 1 records: room for a whole block at once,
    // instead of growing (and copying) the block record by record.
    values_.reserve(static_cast<std::size_t>(groupsPerBlock_ * (std::int64_t{n} + 1)));
}

void ValueStream::Refill() {
    if (nextGroup_ >= groups_) throw std::logic_error("reading beyond the last record of a table");
    // The last block may be shorter: 5000 groups at 2048 a block come as 2048, 2048 and 904.
    const std::int64_t count = std::min(groupsPerBlock_, groups_ - nextGroup_);
    values_.clear();
    source_(nextGroup_, count, values_);
    nextGroup_ += count;
    at_ = 0;
}

}  // namespace gaunt::tableset::detail
