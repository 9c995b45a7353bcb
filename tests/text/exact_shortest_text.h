#pragma once
// The shortest decimal text of an extended value by exact rational
// arithmetic, from its definition: of the decimals that read back as the
// value, those with the fewest digits, and of them the nearest to the value.
// The reference the library's text is held against.
#include <string>

namespace gaunt::text::testing {

// Finite values only (zeros included); %Le's layout.
std::string ExactShortestText(long double value);

}  // namespace gaunt::text::testing
