#include "coefficient_values.h"

#include "Gaunt_recursive.h"
#include "exact_gaunt.h"
#include "rational_rounding.h"

namespace gaunt_cli {

// TEMPORARY until the correctly rounded evaluator lands: the exact
// reference, rounded.
int MaxCorrectlyRoundedDegree() { return ExactGauntMaxDegree; }

int MaxExactDegree() { return ExactGauntMaxDegree; }

long double CorrectlyRoundedValue(const Indices& at) {
    return RoundToLongDouble(ExactGaunt(at.m, at.n, at.mu, at.nu, at.p));
}

long double RecursionValue(const Indices& at) { return GauntByRecursion(at.m, at.n, at.mu, at.nu, at.p); }

}  // namespace gaunt_cli
