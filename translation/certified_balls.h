#pragma once
// Arb's balls for the certified pairs: owning wrappers, exact conversions
// from the extended type and from rationals, and the rounding of a ball to
// the extended type once the ball decides it.
#include <arb.h>
#include <gmpxx.h>

#include <optional>
#include <vector>

namespace gaunt::translation::detail {

// One ball, initialised to the exact zero.
class Ball {
public:
    Ball() { arb_init(v_); }
    ~Ball() { arb_clear(v_); }
    Ball(const Ball& other) : Ball() { arb_set(v_, other.v_); }
    Ball& operator=(const Ball& other) {
        arb_set(v_, other.v_);
        return *this;
    }
    operator arb_ptr() { return v_; }
    operator arb_srcptr() const { return v_; }

private:
    arb_t v_;
};

// Balls of degrees 0..last, a real and (if complex) an imaginary row.
class BallVector {
public:
    BallVector(int last, bool complex) : re_(static_cast<std::size_t>(last) + 1), im_(complex ? re_.size() : 0) {}
    arb_ptr operator[](int p) { return re_[static_cast<std::size_t>(p)]; }
    arb_srcptr operator[](int p) const { return re_[static_cast<std::size_t>(p)]; }
    arb_ptr Re(int p) { return re_[static_cast<std::size_t>(p)]; }
    arb_srcptr Re(int p) const { return re_[static_cast<std::size_t>(p)]; }
    arb_ptr Im(int p) { return im_[static_cast<std::size_t>(p)]; }
    arb_srcptr Im(int p) const { return im_[static_cast<std::size_t>(p)]; }

private:
    std::vector<Ball> re_, im_;
};

// The exact value of a finite extended number (radius 0).
void SetExtended(arb_t x, long double v);
// x = q rounded to `prec` bits (a ball holding q); false, x = 0, for q = 0.
bool SetRational(arb_t x, const mpq_class& q, long prec);

// x *= y, an exact zero staying an exact zero.
void MultiplyKeepingZero(arb_t x, const arb_t y, long prec);
// re + i im = (c + i s)(a + i b), exact zeros kept exact.
void ComplexProduct(arb_t re, arb_t im, const arb_t c, const arb_t s, const arb_t a, const arb_t b, long prec);

// The extended value nearest to every point of the ball (ties to even, the
// subnormal grid below the normal range, +-inf beyond the largest finite
// value); +0 for the exact zero; empty while the ball straddles a rounding
// boundary or zero.
std::optional<long double> RoundBall(const arb_t x);

// log2 |mid x|, for messages about values far outside any floating type.
double LogTwoOfMagnitude(const arb_t x);

// (value - exact)/ulp, the ulp of the extended type at the exact value's
// magnitude; 0 where both are 0, +-inf where only the exact value is.
long double UlpDistance(long double value, const arb_t exact, long prec);

}  // namespace gaunt::translation::detail
