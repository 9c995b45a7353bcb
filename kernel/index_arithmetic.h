#pragma once
// The integer side of the Gaunt recursion: index sums and the bracketed
// products of its formulas. They are formed in 64 bits, so sums such as
// 2n + 2nu never wrap, and converted exactly to extended. Within the working
// range (n, nu <= 21) each product fits 32 bits, so the values are those of
// 32-bit products; a product beyond 64 bits is refused instead of wrapped.
#include <cstdint>

namespace gaunt::kernel {

namespace recursion {

using Wide = std::int64_t;

// Throws KernelRangeError (Gaunt_recursive.h).
[[noreturn]] void ThrowProductOutOfRange();

inline Wide Mul(Wide a, Wide b) {
    Wide product = 0;
    if (__builtin_mul_overflow(a, b, &product)) ThrowProductOutOfRange();
    return product;
}

inline Wide Sub(Wide a, Wide b) {
    Wide difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) ThrowProductOutOfRange();
    return difference;
}

template <class... Factors>
Wide Product(Wide first, Factors... rest) {
    ((first = Mul(first, Wide{rest})), ...);
    return first;
}

inline long double Ext(Wide value) { return static_cast<long double>(value); }  // exact

// Exact sign factor (-1)^k, negative k included.
inline long double Sign(Wide k) { return (k % 2 == 0) ? 1.0L : -1.0L; }

inline Wide Abs(Wide v) { return v < 0 ? -v : v; }

}  // namespace recursion

}  // namespace gaunt::kernel
