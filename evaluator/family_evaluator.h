#pragma once
// Correctly rounded coefficients of one family (m, n, mu, nu), degree by
// degree: the exact Racah sum scaled by factorial quotients in 128-bit
// arithmetic with a proven error bound, and exact rational rounding wherever
// that bound leaves the rounding open.
#include <vector>

#include "factor_tables.h"
#include "racah_sum.h"

namespace correctly_rounded::detail {

class FamilyEvaluator {
public:
    FamilyEvaluator() : tables_(FactorTables::Shared()) {}

    // Indices valid and within MaxDegree, 0 <= q <= min(n, nu, (n+nu-|m+mu|)/2).
    long double Value(int m, int n, int mu, int nu, int q);
    // Appends a(m,n,mu,nu,n+nu-2q) for q = 0..lastQ, lastQ as q above.
    void Append(int m, int n, int mu, int nu, int lastQ, std::vector<long double>& out);

private:
    long double Evaluate(int m, int n, int mu, int nu, int q, const WideReal& orderFactorials);

    const FactorTables& tables_;
    RacahSum sum_;
};

}  // namespace correctly_rounded::detail
