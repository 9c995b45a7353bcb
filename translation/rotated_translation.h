#pragma once
// The translation as rotation, coaxial translation along z, and rotation
// back: with R turning z into d (Euler angles phi, theta, 0), in the
// orthonormal normalisation
//   T_{nm, nu mu} = (-1)^(m+mu) e^{i(mu-m)phi} sum_k d^n_{mk}(theta) C^k_{n nu} d^nu_{mu k}(theta),
// C^k the coaxial A or B of order k (the orthonormal waves are the
// Condon-Shortley ones times (-1)^m, hence the sign). A rotation mixes only
// the 2n+1 waves of one degree, the coaxial translation only equal orders.
#include <cstddef>
#include <functional>

#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

// Called between pieces of work, at least every few milliseconds; may throw to stop the work.
using Poll = std::function<void()>;

// All values in the orthonormal normalisation: (gamma_{mu nu}/gamma_mn) A_mn^{mu nu} and likewise B,
// gamma_mn = sqrt[(2n+1)(n-m)!/(4 pi n(n+1)(n+m)!)].
// Rows are the new origin's waves (n, m), 1 <= n <= Nrows, at MatrixIndex(n, m) = n(n+1)+m-1; columns the
// translated waves (nu, mu), 1 <= nu <= Ncols. Nrows and Ncols may differ (1..MaxOrder each).
// y = T x for `count` vector pairs: x + v*2*C holds p (C = Ncols(Ncols+2) values) then q; y + v*2*R holds
// p' then q' (R = Nrows(Nrows+2) each), with p' = A p + B q, q' = B p + A q. No matrix is formed.
// `scale` says whether the waves m and -m of each degree in x and y are of
// one scale (Orthonormal: the rotations may then add them before their
// products, half the work) or may differ by many orders (Mixed: the plain
// and E-scaled forms brought to the orthonormal one, each kept to its own
// size).
enum class Scale { Mixed, Orthonormal };
void ApplyByRotation(int Nrows, int Ncols, const Displacement& d, Wave w, const Complex* x, Complex* y,
                     std::size_t count, const Poll& poll, Scale scale = Scale::Mixed);

// Rows [firstRow, endRow) of A and B, in increasing order: sink(row, a, b) with C elements each.
using RowSink = std::function<void(int row, const Complex* a, const Complex* b)>;
// Where `bounds` is given, it receives each row's error bounds (C for A,
// then C for B; row_maker.cpp states how they are taken) just before the
// row goes to `sink`.
using RowBoundSink = std::function<void(int row, const long double* a, const long double* b)>;
void RowsByRotation(int Nrows, int Ncols, const Displacement& d, Wave w, int firstRow, int endRow, const RowSink& sink,
                    const Poll& poll, const RowBoundSink& bounds = {});

}  // namespace gaunt::translation::detail
