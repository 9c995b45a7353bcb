#pragma once
// The values a checked file is measured against, group by group in record
// order, and a reader that hands them out one record at a time.
#include <cstdint>
#include <vector>

#include "file_writers.h"

namespace tableset::detail {

// The exact coefficients of the table (N, n), each rounded to the nearest
// extended value, from the independent exact reference of kernel/exact
// (Racah sums in rational arithmetic): it shares no arithmetic with the
// recursion or with the correctly rounded evaluator, so it can judge both.
GroupValues IndependentExactValues(std::int32_t N, std::int32_t n);

// The same values from the correctly rounded evaluator: far faster, for
// measuring the recursion's files, whose records are compared with the
// kernel's generator and only measured against the exact values.
GroupValues EvaluatorValues(std::int32_t N, std::int32_t n);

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

}  // namespace tableset::detail
