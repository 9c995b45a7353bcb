#pragma once
// The value the coefficient command prints: the correctly rounded one by
// default, or the calculator window's recursion value; and the limits of
// the indices each of them (and the exact reference of --exact) accepts.
// Beside a(m,n,mu,nu,p), the second coefficient of the vector addition
// theorem b(m,n,mu,nu,p) and its rational companion bhat, correctly rounded.
#include <optional>
#include <string>

#include <gaunt/tableset/verify_tables.h>

namespace gaunt::cli {

// a(m,n,mu,nu,p)'s indices, as the table-set library's reports name them.
using Indices = tableset::CoefficientIndices;

enum class CoefficientKind { A, B, BHat };

// --kind: a (default), b or b-hat; throws UsageError for another name.
CoefficientKind ReadCoefficientKind(const std::optional<std::string>& name);
// The coefficient's name in results and messages: "a", "b", "bhat".
const char* KindName(CoefficientKind kind);

// Largest n and nu of a correctly rounded coefficient.
int MaxCorrectlyRoundedDegree();
// Largest n and nu of the exact reference behind --exact.
int MaxExactDegree();

// The extended value nearest to a(m,n,mu,nu,p).
long double CorrectlyRoundedValue(const Indices& at, CoefficientKind kind = CoefficientKind::A);
// The window's recursion value; throws its faults (overflow, range).
long double RecursionValue(const Indices& at);

}  // namespace gaunt::cli
