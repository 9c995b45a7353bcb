/*
 * Maps the names given to --kind to coefficient kinds and passes an index set to the arithmetic
 * that computes it. Nothing here checks indices against the degree limits; the coefficient command
 * does that before it asks for a value.
 */
#include "coefficient_values.h"

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/exact/exact_gaunt.h>

#include "command_line.h"

namespace gaunt::cli {

CoefficientKind ReadCoefficientKind(const std::optional<std::string>& name) {
    if (!name || *name == "a") return CoefficientKind::A;
    if (*name == "b") return CoefficientKind::B;
    if (*name == "b-hat") return CoefficientKind::BHat;
    throw UsageError("--kind = '" + *name + "' is not one of a, b, b-hat");
}

// The result is the printed name, "bhat", not the option's spelling "b-hat".
const char* KindName(CoefficientKind kind) {
    switch (kind) {
        case CoefficientKind::B: return "b";
        case CoefficientKind::BHat: return "bhat";
        case CoefficientKind::A: break;
    }
    return "a";
}

int MaxCorrectlyRoundedDegree() { return correctly_rounded::MaxDegree; }

int MaxExactDegree() { return exact::ExactGauntMaxDegree; }

long double CorrectlyRoundedValue(const Indices& at, CoefficientKind kind) {
    switch (kind) {
        case CoefficientKind::B: return correctly_rounded::CoefficientB(at.m, at.n, at.mu, at.nu, at.p);
        case CoefficientKind::BHat: return correctly_rounded::CoefficientBHat(at.m, at.n, at.mu, at.nu, at.p);
        case CoefficientKind::A: break;
    }
    return correctly_rounded::Coefficient(at.m, at.n, at.mu, at.nu, at.p);
}

// Takes no kind because it yields a alone, so a request for b or bhat must be refused before this
// call.
long double RecursionValue(const Indices& at) { return kernel::GauntByRecursion(at.m, at.n, at.mu, at.nu, at.p); }

}  // namespace gaunt::cli
