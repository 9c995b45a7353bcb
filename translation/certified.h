#pragma once
// Certified single pairs: the q-sums of one pair A_mn^{mu nu}, B_mn^{mu nu}
// evaluated in ball arithmetic (Arb), every factor a ball that holds its
// exact value, at a working precision raised until each part's ball lies
// within one rounding interval of the extended type (Ziv's strategy).
#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

// The pair with each part correctly rounded; indices and displacement
// already checked. Throws OutsideExtendedRange for a part beyond the
// extended range.
Pair CertifiedPair(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z);

// How a certified evaluation went, for the audit and the benchmarks.
struct CertifiedRun {
    Pair pair;
    long precisionBits;  // the working precision that decided the rounding
};
CertifiedRun CertifiedPairRun(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z);

// `value`'s distance from the exact pair in ulps, the exact pair evaluated
// at twice the precision its certified rounding needed.
PairAudit AuditPair(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z, const Pair& value);

}  // namespace gaunt::translation::detail
