#pragma once
// The factorial quotients that scale a Gaunt coefficient's Racah sum, each
// held once as a 128-bit truncation of its exact value: the stored value v of
// an exact x satisfies x (1 - 2^-127) < v <= x.
#include <vector>

#include "correctly_rounded.h"
#include "wide_real.h"

namespace correctly_rounded::detail {

class FactorTables {
public:
    // k! for k <= 4 MaxDegree (the largest argument is (p - m - mu)! <= (2n+2nu)!).
    const WideReal& Factorial(int k) const { return factorial_[static_cast<std::size_t>(k)]; }
    // 1/k! for k <= 2 MaxDegree.
    const WideReal& Reciprocal(int k) const { return reciprocal_[static_cast<std::size_t>(k)]; }
    // (2k)!/k! for k <= MaxDegree.
    const WideReal& DoubleOverSingle(int k) const { return doubleOverSingle_[static_cast<std::size_t>(k)]; }
    // k!/(2k+1)! for k <= 2 MaxDegree.
    const WideReal& SingleOverOddDouble(int k) const { return singleOverOddDouble_[static_cast<std::size_t>(k)]; }

    // Built from exact integer factorials on first use (thread-safe static
    // initialisation) and never modified after.
    static const FactorTables& Shared();

private:
    FactorTables();
    std::vector<WideReal> factorial_, reciprocal_, doubleOverSingle_, singleOverOddDouble_;
};

}  // namespace correctly_rounded::detail
