#pragma once
// Helpers of the evaluator tests: bit-exact comparison of extended values and
// the correctly rounded value of an exact rational, from the exact reference.
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>

#include <gmpxx.h>

#include <gaunt/exact/rational_rounding.h>

using gaunt::exact::RoundToLongDouble;

namespace evaluatortest {

// The ten bytes of the extended value: sign, exponent and significand, so
// that +0 and -0 differ.
inline std::string Bits(long double x) {
    unsigned char bytes[10];
    std::memcpy(bytes, &x, 10);
    std::ostringstream text;
    text << std::hex << std::setfill('0');
    for (int i = 9; i >= 0; --i) text << std::setw(2) << static_cast<int>(bytes[i]);
    text << " (" << std::setprecision(21) << x << ")";
    return text.str();
}

// The extended value nearest to `exact`, ties to even (the independent
// rounding of the exact reference).
inline std::string RoundedBits(const mpq_class& exact) { return Bits(RoundToLongDouble(exact)); }

inline std::string Indices(int m, int n, int mu, int nu, int p) {
    return "a(" + std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) + "," + std::to_string(nu) +
           "," + std::to_string(p) + ")";
}

}  // namespace evaluatortest
