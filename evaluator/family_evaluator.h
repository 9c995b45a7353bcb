#pragma once
// Correctly rounded coefficients of one family (m, n, mu, nu), degree by
// degree: the exact Racah sum scaled by factorial quotients in 128-bit
// arithmetic with a proven error bound, and exact rational rounding wherever
// that bound leaves the rounding open.
#include <vector>

#include "factor_tables.h"
#include "racah_sum.h"

namespace gaunt::correctly_rounded::detail {

class FamilyEvaluator {
public:
    // For families whose degrees n, nu do not exceed maxDegree.
    explicit FamilyEvaluator(int maxDegree) : tables_(FactorTables::For(maxDegree)) {}

    // Indices valid and within MaxDegree, 0 <= q <= min(n, nu, (n+nu-|m+mu|)/2).
    long double Value(int m, int n, int mu, int nu, int q);
    // Appends a(m,n,mu,nu,n+nu-2q) for q = 0..lastQ, lastQ as q above. The
    // factors that depend only on n, nu and q are kept for the next family
    // of the same degrees (the groups of one nu in a table).
    void Append(int m, int n, int mu, int nu, int lastQ, std::vector<long double>& out);

    // The factors of degree q of the degrees n, nu: (2q)!/q! (2n-2q)!/(n-q)!
    // (2nu-2q)!/(nu-q)! (n+nu-q)!/(2n+2nu-2q+1)!, alone and times 1/(2q)!
    // once and twice (see family_evaluator.cpp).
    struct DegreeFactors {
        WideReal plain, once, twice;
    };
    // The products of the orders' factorials with those of the Racah sum's
    // bounds that are constant over the family, by whether kmax = 2q
    // (upper) and kmin = 0 (lower) at a degree.
    struct OrderFactors {
        int upperLimit, lowerLimit;  // kmax = 2q for 2q <= upperLimit, kmin = 0 for 2q <= lowerLimit
        WideReal both, upperOnly, lowerOnly, neither;
    };

private:
    DegreeFactors DegreeFactorsAt(int n, int nu, int q) const;
    OrderFactors OrderFactorsOf(int m, int n, int mu, int nu) const;
    long double Evaluate(int m, int n, int mu, int nu, int q, const DegreeFactors& degree, const OrderFactors& order);

    const FactorTables& tables_;
    RacahSum sum_;
    int cachedN_ = -1, cachedNu_ = -1;
    std::vector<DegreeFactors> cachedDegrees_;
};

}  // namespace gaunt::correctly_rounded::detail
