#pragma once
// A Gaunt coefficient from two Wigner 3j symbols (GSL), in double precision,
// as a yardstick for the kernel's tables:
// a = (-1)^(m+mu) (2p+1) sqrt((n+m)!(nu+mu)!(p-m-mu)! / ((n-m)!(nu-mu)!(p+m+mu)!))
//     * 3j(n nu p; 0 0 0) * 3j(n nu p; m mu -m-mu).
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gsl/gsl_sf_coupling.h>

#include "bench_support.h"

namespace benchsupport {

// ln k! for k = 0 .. 99.
inline std::vector<double> LnFactorials() {
    std::vector<double> lnFactorial(100);
    for (std::size_t k = 0; k < lnFactorial.size(); ++k) lnFactorial[k] = std::lgamma(k + 1.0);
    return lnFactorial;
}

inline double GauntFrom3j(const TableEntry& e, const std::vector<double>& lnFactorial) {
    const int M = e.m + e.mu;
    if (e.p < std::abs(M)) return 0.0;
    const double ln = lnFactorial[e.n + e.m] + lnFactorial[e.nu + e.mu] + lnFactorial[e.p - M] -
                      lnFactorial[e.n - e.m] - lnFactorial[e.nu - e.mu] - lnFactorial[e.p + M];
    const double sign = (M % 2 == 0) ? 1.0 : -1.0;
    return sign * (2 * e.p + 1) * std::exp(0.5 * ln) * gsl_sf_coupling_3j(2 * e.n, 2 * e.nu, 2 * e.p, 0, 0, 0) *
           gsl_sf_coupling_3j(2 * e.n, 2 * e.nu, 2 * e.p, 2 * e.m, 2 * e.mu, -2 * M);
}

}  // namespace benchsupport
