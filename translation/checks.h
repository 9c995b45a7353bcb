#pragma once
// The refusals of the public functions, with messages naming the values.
#include <string>

#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

// A value for messages: 21 significant digits, enough to tell any two
// extended values apart.
std::string ValueText(long double v);

void CheckDisplacement(const Displacement& d);
void CheckIndices(int m, int n, int mu, int nu);
void CheckOrder(int N);

}  // namespace gaunt::translation::detail
