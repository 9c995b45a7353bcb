#pragma once
// The arithmetic of one coefficient-table run, group by group: the values a
// run reuses (factorials, AlphaCoef, order quotients) and, for each group
// (m, nu, mu), its
// records computed by the recursion, the last computed one replaced by its
// closed form. Floating-point faults are not tested here: the table
// generator tests the flags once per group, before it keeps the group's
// records; the floor benchmark runs the same arithmetic without any test.
#include <cstdint>

#include <gaunt/kernel/coefficient_table.h>
#include "run_values.h"

namespace gaunt::kernel {

class TableArithmetic {
public:
    // The run for Wiscombe number N >= 1 and split value n >= 0 (a table with
    // groups). Throws what the evaluation of AlphaCoef throws
    // (KernelRangeError).
    TableArithmetic(std::int32_t N, std::int32_t n, FactorialEvaluation factorials);

    // Computes the b.Q + 1 records of group (m, nu, mu), whose bounds are b,
    // straight into `records` (10 bytes each, the file's layout) and returns
    // the deviation eps of the group's accuracy test.
    long double Group(std::int32_t m, std::int32_t nu, std::int32_t mu, const GroupBounds& b, unsigned char* records);

    // The same arithmetic into plain extended values.
    long double Group(std::int32_t m, std::int32_t nu, std::int32_t mu, const GroupBounds& b, long double* values);

private:
    template <class Values>
    long double GroupInto(std::int32_t m, std::int32_t nu, std::int32_t mu, const GroupBounds& b, const Values& values);

    std::int32_t n_;
    FactorialEvaluation factorials_;
    recursion::RunFactorials runFactorials_;
    recursion::RunAlphas alphas_;
    recursion::RunOrderQuotients orderQuotients_;
};

}  // namespace gaunt::kernel
