#include "coefficient_values.h"

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/exact/exact_gaunt.h>

namespace gaunt::cli {

int MaxCorrectlyRoundedDegree() { return correctly_rounded::MaxDegree; }

int MaxExactDegree() { return exact::ExactGauntMaxDegree; }

long double CorrectlyRoundedValue(const Indices& at) {
    return correctly_rounded::Coefficient(at.m, at.n, at.mu, at.nu, at.p);
}

long double RecursionValue(const Indices& at) { return kernel::GauntByRecursion(at.m, at.n, at.mu, at.nu, at.p); }

}  // namespace gaunt::cli
