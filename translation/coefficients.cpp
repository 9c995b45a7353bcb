// One pair A, B, correctly rounded on the certified path (certified.cpp):
// the reference the matrices are checked against.
#include <gaunt/translation/translation.h>

#include "certified.h"
#include "checks.h"

namespace gaunt::translation {

Pair Coefficients(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z) {
    detail::CheckIndices(m, n, mu, nu);
    detail::CheckDisplacement(d);
    return detail::CertifiedPair(m, n, mu, nu, d, w, z);
}

PairAudit AuditCoefficients(int m, int n, int mu, int nu, const Displacement& d, Wave w, Normalization z,
                            const Pair& value) {
    detail::CheckIndices(m, n, mu, nu);
    detail::CheckDisplacement(d);
    return detail::AuditPair(m, n, mu, nu, d, w, z, value);
}

}  // namespace gaunt::translation
