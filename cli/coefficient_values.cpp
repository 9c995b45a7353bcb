#include "coefficient_values.h"

#include "Gaunt_recursive.h"
#include "correctly_rounded.h"
#include "exact_gaunt.h"

namespace gaunt_cli {

int MaxCorrectlyRoundedDegree() { return correctly_rounded::MaxDegree; }

int MaxExactDegree() { return ExactGauntMaxDegree; }

long double CorrectlyRoundedValue(const Indices& at) {
    return correctly_rounded::Coefficient(at.m, at.n, at.mu, at.nu, at.p);
}

long double RecursionValue(const Indices& at) { return GauntByRecursion(at.m, at.n, at.mu, at.nu, at.p); }

}  // namespace gaunt_cli
