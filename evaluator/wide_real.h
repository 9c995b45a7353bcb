#pragma once
// Positive reals with a 128-bit significand and a free integer exponent, for
// the factorial quotients that scale the exact Racah sums. Every operation
// truncates, so a computed value never exceeds the exact one; the relative
// shortfall of each operation is bounded below, and the bounds add up to the
// margin with which the rounding to extended is decided.
#include <cstdint>

namespace gaunt::correctly_rounded::detail {

using UInt128 = unsigned __int128;

// significand * 2^exponent, significand in [2^127, 2^128).
struct WideReal {
    UInt128 significand;
    std::int32_t exponent;
};

inline int LeadingZeros(UInt128 x) {  // x != 0
    const auto high = static_cast<std::uint64_t>(x >> 64);
    return high != 0 ? __builtin_clzll(high) : 64 + __builtin_clzll(static_cast<std::uint64_t>(x));
}

// x > 0, exactly.
inline WideReal FromInteger(UInt128 x) {
    const int shift = LeadingZeros(x);
    return {x << shift, -shift};
}

// The product, truncated. With significands A of a and B of b, A B lies in
// [2^254, 2^256). Writing A = a1 2^64 + a0 and B = b1 2^64 + b0,
//   A B / 2^128 = a1 b1 + (a1 b0 + a0 b1) / 2^64 + a0 b0 / 2^128,
// and t = a1 b1 + floor(a1 b0 / 2^64) + floor(a0 b1 / 2^64) drops three parts,
// each in [0, 1). So t <= A B / 2^128 < t + 3: the result falls short of the
// exact product by a relative amount in [0, 3 * 2^128 / 2^254) = [0, 3 * 2^-126).
// t < 2^128: a1 b1 <= 2^128 - 2^65 + 1 and each floor is at most 2^64 - 2.
// The normalising shift is exact (t >= 2^126 - 2, so it is 0, 1 or 2 bits;
// 2 only when t < 2^126, which is rare).
inline WideReal Multiply(const WideReal& a, const WideReal& b) {
    const auto a1 = static_cast<std::uint64_t>(a.significand >> 64);
    const auto a0 = static_cast<std::uint64_t>(a.significand);
    const auto b1 = static_cast<std::uint64_t>(b.significand >> 64);
    const auto b0 = static_cast<std::uint64_t>(b.significand);
    const UInt128 t = static_cast<UInt128>(a1) * b1 + ((static_cast<UInt128>(a1) * b0) >> 64) +
                      ((static_cast<UInt128>(a0) * b1) >> 64);
    auto high = static_cast<std::uint64_t>(t >> 64);
    auto low = static_cast<std::uint64_t>(t);
    // Shift by one when the top bit is clear, without a branch (its outcome
    // is a coin toss); the second bit is needed only in the rare case t < 2^126.
    const auto one = static_cast<unsigned>(1 - (high >> 63));
    high = (high << one) | ((low >> 1) >> (63 - one));
    low <<= one;
    int shift = static_cast<int>(one);
    if ((high >> 63) == 0) {
        high = (high << 1) | (low >> 63);
        low <<= 1;
        ++shift;
    }
    return {(static_cast<UInt128>(high) << 64) | low, a.exponent + b.exponent + 128 - shift};
}

}  // namespace gaunt::correctly_rounded::detail
