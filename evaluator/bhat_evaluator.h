#pragma once
// Correctly rounded bhat(M,n,mu,nu,p) (correctly_rounded.h) and b, the
// irrational coefficient bhat / sqrt(K) whose square is rational.
#include "factor_tables.h"
#include "racah_sum.h"

namespace gaunt::correctly_rounded::detail {

class BHatEvaluator {
public:
    explicit BHatEvaluator(int maxDegree) : tables_(FactorTables::For(maxDegree)) {}

    // bhat(M,n,mu,nu,n+nu-2q), indices valid and within MaxDegree, q >= 0;
    // +0 where it vanishes.
    long double BHat(int M, int n, int mu, int nu, int q);
    // b(M,n,mu,nu,n+nu-2q), the same conditions.
    long double B(int M, int n, int mu, int nu, int q);

private:
    struct Exact;
    bool Vanishes(int M, int n, int mu, int nu, int q) const;
    RacahRange RangeOf(int M, int n, int mu, int nu, int q) const;
    Exact ExactBHat(int M, int n, int mu, int nu, int q, const RacahRange& r) const;

    const FactorTables& tables_;
    RacahSum sum_;
};

}  // namespace gaunt::correctly_rounded::detail
