#pragma once
// The values a checked file is measured against, group by group in record
// order, and a reader that hands them out one record at a time.
#include <cstdint>
#include <vector>

#include "table_records.h"
#include "mapped_memory.h"
#include "parallel_run.h"

namespace gaunt::tableset::detail {

// The exact coefficients of the table (N, n), each rounded to the nearest
// extended value, from the independent exact reference of exact/
// (Racah sums in rational arithmetic): it shares no arithmetic with the
// recursion or with the correctly rounded evaluator, so it can judge both.
GroupValues IndependentExactValues(std::int32_t N, std::int32_t n);

// The correctly rounded values of every table of a set of N, from the
// evaluator, for measuring the recursion's files (whose records are compared
// with the kernel's generator and only measured against the exact values).
// Each family is computed once for the whole set: the product of two
// Legendre functions does not depend on their order, so
// a(m,n,mu,nu,p) = a(mu,nu,m,n,p), and the groups of table n with nu < n are
// groups of table nu, read the other way round. Held in memory, about as
// large as the coefficient files; meant for the sets of the recursion
// (N <= 20, 28 MB).
class SetReferences {
public:
    explicit SetReferences(std::int32_t N);

    // Computes the families of table n with nu >= n and puts them both in
    // table n and, mirrored, in the tables nu > n. Runs once for each n, on
    // any thread; false when the run stopped first.
    bool Fill(std::int32_t n, RunState& state);

    // Table n's values in record order, once Fill has run for every n.
    const long double* ValuesOf(std::int32_t n) const { return Start(n, 0); }

private:
    // Where group g of table n starts among all values of the set:
    // groupStart_[firstGroup_[n - 1] + g]; one more entry ends each table.
    long double* Start(std::int32_t n, std::int64_t group) const;

    std::int32_t N_;
    std::vector<std::size_t> firstGroup_;
    MappedMemory groupStart_;  // std::int64_t each
    MappedMemory values_;      // every table's values, table after table
};

// The values of a table in record order, fetched a block of groups at a
// time, so that memory stays small whatever the table's size.
class ValueStream {
public:
    ValueStream(std::int32_t N, std::int32_t n, GroupValues source);

    long double Next() {
        if (at_ == values_.size()) Refill();
        return values_[at_++];
    }

private:
    void Refill();

    GroupValues source_;
    std::int64_t groups_;
    std::int64_t groupsPerBlock_;
    std::int64_t nextGroup_ = 0;
    std::vector<long double> values_;
    std::size_t at_ = 0;
};

}  // namespace gaunt::tableset::detail
