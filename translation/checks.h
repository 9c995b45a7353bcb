#pragma once
// The refusals of the public functions, with messages naming the values.
#include <string>

#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

// A value for messages: 21 significant digits, enough to tell any two
// extended values apart.
std::string ValueText(long double v);

// "n, m" of the wave at a matrix index.
std::string WaveText(std::size_t index);

// An element of matrix `letter` ('A' or 'B') as a double, refused
// (OutsideDoubleRange) naming the element and `where` it belongs.
DoubleComplex ElementToDouble(const Complex& v, char letter, std::size_t row, std::size_t column,
                              const std::string& where);

void CheckDisplacement(const Displacement& d);
void CheckIndices(int m, int n, int mu, int nu);
void CheckOrder(int N);

}  // namespace gaunt::translation::detail
