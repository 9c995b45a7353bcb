#pragma once
// The factorial quotients that scale a Gaunt coefficient's Racah sum, each
// held once as a 128-bit truncation of its exact value: the stored value v of
// an exact x satisfies x (1 - 2^-127) < v <= x.
#include <vector>

#include <gaunt/evaluator/correctly_rounded.h>
#include "wide_real.h"

namespace gaunt::correctly_rounded::detail {

class FactorTables {
public:
    // For degrees n, nu up to `degreeLimit` (at most MaxDegree):
    // k! for k <= 4 degreeLimit (the largest argument is (p - m - mu)! <= (2n+2nu)!).
    const WideReal& Factorial(int k) const { return factorial_[static_cast<std::size_t>(k)]; }
    // 1/k! for k <= 2 degreeLimit.
    const WideReal& Reciprocal(int k) const { return reciprocal_[static_cast<std::size_t>(k)]; }
    // (2k)!/k! for k <= degreeLimit.
    const WideReal& DoubleOverSingle(int k) const { return doubleOverSingle_[static_cast<std::size_t>(k)]; }
    // k!/(2k+1)! for k <= 2 degreeLimit.
    const WideReal& SingleOverOddDouble(int k) const { return singleOverOddDouble_[static_cast<std::size_t>(k)]; }

    // Tables that serve every degree up to maxDegree (at most MaxDegree).
    // Built from exact integer factorials on first use (thread-safe static
    // initialisation) and never modified after. Two sizes: one for the
    // degrees of every coefficient table and of most single values, cheap to
    // build, and one for all degrees up to MaxDegree, built only when such a
    // degree is asked for; their common entries are the same values.
    static const FactorTables& For(int maxDegree);

private:
    explicit FactorTables(int degreeLimit);
    std::vector<WideReal> factorial_, reciprocal_, doubleOverSingle_, singleOverOddDouble_;
};

}  // namespace gaunt::correctly_rounded::detail
