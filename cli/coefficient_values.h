#pragma once
// The value the coefficient command prints: the correctly rounded one by
// default, or the calculator window's recursion value; and the limits of
// the indices each of them (and the exact reference of --exact) accepts.
#include <gaunt/tableset/verify_tables.h>

namespace gaunt::cli {

// a(m,n,mu,nu,p)'s indices, as the table-set library's reports name them.
using Indices = tableset::CoefficientIndices;

// Largest n and nu of a correctly rounded coefficient.
int MaxCorrectlyRoundedDegree();
// Largest n and nu of the exact reference behind --exact.
int MaxExactDegree();

// The extended value nearest to a(m,n,mu,nu,p).
long double CorrectlyRoundedValue(const Indices& at);
// The window's recursion value; throws its faults (overflow, range).
long double RecursionValue(const Indices& at);

}  // namespace gaunt::cli
