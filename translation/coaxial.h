#pragma once
// The vector translation along +z (theta = 0) in the orthonormal
// normalisation: diagonal in the order, A_{m n}^{m nu} and B_{m n}^{m nu} for
// one m at a time. The scalar coaxial coefficients C^m_{n nu} of the
// orthonormal waves z_n Y_n^m come first, by recurrences that follow from
// translation commuting with d/dz and with d/dx + i d/dy:
//   start    C^0_{n0} = (-1)^n sqrt(2n+1) z_n(kd),
//   order    b2(m,m) C^(m+1)_{n,m+1} = b2(n-1,m) C^m_{n-1,m} + b1(n+1,m) C^m_{n+1,m},
//   degree   a_nu C_{n,nu+1} = a_(nu-1) C_{n,nu-1} - a_n C_{n+1,nu} + a_(n-1) C_{n-1,nu},
// with a_l = sqrt((l+1+m)(l+1-m)/((2l+1)(2l+3))), b2(l,m) = sqrt((l+m+1)(l+m+2)/((2l+1)(2l+3))),
// b1(l,m) = sqrt((l-m)(l-m-1)/((2l-1)(2l+1))). The degree recurrence runs
// only where n >= nu, where it takes larger values from smaller ones for
// both waves (stable), the rest following from C_{nu n} = (-1)^(n+nu) C_{n nu}.
// The vector coefficients then come from r.N and r.M of the translated wave:
//   A = sqrt(n(n+1)/(nu(nu+1))) [C_{n nu} + kd a_(n-1) C_{n-1,nu}/n + kd a_n C_{n+1,nu}/(n+1)],
//   B = i m kd C_{n nu} / sqrt(n(n+1) nu(nu+1)),
// and the order -m has the same A and the opposite B.
#include <cstddef>
#include <vector>

#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

class CoaxialTranslation {
public:
    // Rows n <= Nrows, columns nu <= Ncols, translation kd along +z.
    CoaxialTranslation(int Nrows, int Ncols, long double kd, Wave w);
    // Moves to the next order m = 0, 1, ..., min(Nrows, Ncols) and returns it.
    int Advance();
    int Order() const { return m_; }
    // The lowest degree of the current order: max(1, m).
    int First() const { return m_ > 0 ? m_ : 1; }
    // A and B of the order m for First() <= n <= Nrows, First() <= nu <= Ncols,
    // row-major with Stride() columns (formed on the first call for the order).
    const Complex* A() const { return Vector().a_.data(); }
    const Complex* B() const { return Vector().b_.data(); }
    std::size_t Stride() const { return static_cast<std::size_t>(nCols_ - First() + 1); }
    Complex A(int n, int nu) const { return Vector().a_[Offset(n, nu)]; }
    Complex B(int n, int nu) const { return Vector().b_[Offset(n, nu)]; }

    // The scalar C^m_{n nu} of the current order for the rows 0 <= n <= Nrows + 1
    // (zero below m) and the columns First() <= nu <= Ncols: Stride() real
    // parts, then Stride() imaginary ones. A product with A or B is one with
    // these rows: with r_l = sqrt(l(l+1)), (A x)_n = r_n [(C y)_n + Below(n) (C y)_(n-1)
    // + Above(n) (C y)_(n+1)] and (B x)_n = i m kd (C y)_n / r_n for y_nu = x_nu / r_nu.
    void ScalarRow(int n, long double* re, long double* im) const;
    // kd a_(n-1)/n and kd a_n/(n+1) of the current order.
    long double Below(int n) const;
    long double Above(int n) const;

private:
    std::size_t Offset(int n, int nu) const {
        return static_cast<std::size_t>(n - First()) * Stride() + static_cast<std::size_t>(nu - First());
    }
    // The column nu holds the rows nu..2 top - nu, packed one after the
    // other: Column(nu)[n] = C_{n nu}.
    std::ptrdiff_t ColumnStart(int nu) const {
        return static_cast<std::ptrdiff_t>(nu) * (2 * top_ + 2 - nu) - nu;  // sum of the earlier heights, less nu
    }
    Complex* Column(int nu) { return lower_.data() + ColumnStart(nu); }
    const Complex* Column(int nu) const { return lower_.data() + ColumnStart(nu); }
    Complex& L(int n, int nu) { return Column(nu)[n]; }
    const Complex& L(int n, int nu) const { return Column(nu)[n]; }
    void FillLower();
    // A and B of the current order, formed once.
    const CoaxialTranslation& Vector() const;

    int nRows_, nCols_, top_, m_ = -1;
    long double kd_;
    bool imaginary_;  // whether the values have imaginary parts (the regular waves' are real)
    std::size_t height_;
    std::vector<Complex> sectoral_;  // C^m_{n m}, n = m..2 top - m
    std::vector<Complex> lower_;     // C^m_{n nu}, n >= nu, column by column
    mutable int vectorOrder_ = -1;   // the order a_ and b_ hold
    mutable std::vector<Complex> a_, b_;
    std::vector<long double> root_, inverseRoot_;  // sqrt(l(l+1)) and its inverse, l <= max(Nrows, Ncols) + 1
};

}  // namespace gaunt::translation::detail
