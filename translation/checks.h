#pragma once
// The refusals of the public functions, with messages naming the values.
#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

void CheckDisplacement(const Displacement& d);
void CheckIndices(int m, int n, int mu, int nu);
void CheckOrder(int N);

}  // namespace gaunt::translation::detail
