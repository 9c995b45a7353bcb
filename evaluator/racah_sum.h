#pragma once
// The alternating sum of Racah's formula for the 3j symbol
// (n nu p; m mu -m-mu), computed exactly in integers.
//
// Racah's sum runs over k of (-1)^k / [k! (al+k)! (be+k)! (ga-k)! (de-k)! (ep-k)!]
// with al = p-nu+m, be = p-n-mu, ga = n+nu-p, de = n-m, ep = nu+mu, for k from
// kmin = max(0, -al, -be) to kmax = min(ga, de, ep). Successive terms have the
// ratio -u_k/v_k, u_k = (ga-k)(de-k)(ep-k), v_k = (k+1)(al+k+1)(be+k+1), so
//   sum = (-1)^kmin Z / [kmax! (al+kmax)! (be+kmax)! (ga-kmin)! (de-kmin)! (ep-kmin)!]
// with the integer
//   Z = sum_{k=kmin..kmax} (-1)^(k-kmin) prod_{j=kmin..k-1} u_j prod_{j=k..kmax-1} v_j.
// This class computes Z exactly. Expanding prod_j (u_j + v_j) yields every
// product of Z among its monomials, so |Z| < prod_j (u_j + v_j), and so does
// every partial sum met on the way: that bounds the width of the integers.
#include <cstdint>
#include <vector>

#include <gmpxx.h>

#include "wide_real.h"

namespace gaunt::correctly_rounded::detail {

struct RacahRange {
    int ga, de, ep, al, be;
    int kmin, kmax;  // kmin <= kmax
};

class RacahSum {
public:
    void Evaluate(const RacahRange& range);

    bool IsZero() const { return !wide_ && small_ == 0; }
    bool IsNegative() const { return negative_; }
    // |Z| < 2^64, and its value.
    bool FitsWord() const { return !wide_; }
    std::uint64_t WordMagnitude() const { return small_; }
    // |Z| truncated to 128 bits (relative shortfall below 2^-127); |Z| > 0.
    WideReal Magnitude() const;
    mpz_class ExactMagnitude() const;

private:
    struct Group;
    Group NextGroup(const RacahRange& r, int& j) const;
    void Apply(const Group& g, bool updateB);

    bool wide_ = false;
    bool negative_ = false;
    std::uint64_t small_ = 0;  // |Z| when not wide
    // Wide: Z in two's complement and B = prod_{j=k..kmax-1} v_j, limbs_ words each.
    std::vector<std::uint64_t> z_, b_;
    std::size_t limbs_ = 0;
};

}  // namespace gaunt::correctly_rounded::detail
