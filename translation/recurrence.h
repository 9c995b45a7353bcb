#pragma once
// Whole translation matrices in any direction by recurrences, O(N^4): every
// element from a few neighbours instead of a sum over the degrees.
//
// Scalar part. With the orthonormal scalar waves psi_nm = z_n Y_n^m (Y
// without the Condon-Shortley phase), psi_{nu mu}(r + d) =
// sum S_{nm, nu mu}(d) j_n Y_n^m(r). The addition theorem of z_0 gives the
// start column
//   S_{nm,00} = sqrt(4 pi) (-1)^n z_n(kd) conj Y_n^m(theta, phi).
// Translation commutes with d/dz and with D+- = d/dx +- i d/dy, which act on
// the waves as (lengths in units of 1/k)
//   d/dz psi_nm = a(n-1,m) psi_{n-1,m} - a(n,m) psi_{n+1,m},
//   D+ psi_nm = -b1(n,m) psi_{n-1,m+1} - b2(n,m) psi_{n+1,m+1},
//   D- psi_nm =  b1(n,-m) psi_{n-1,m-1} + b2(n,-m) psi_{n+1,m-1},
// a(l,m) = sqrt((l+1+m)(l+1-m)/((2l+1)(2l+3))), b1(l,m) =
// sqrt((l-m)(l-m-1)/((2l-1)(2l+1))), b2(l,m) = sqrt((l+m+1)(l+m+2)/((2l+1)(2l+3))).
// Applying each to both sides of the expansion and comparing the
// coefficients of each regular wave gives, row order m and column order mu
// apart,
//   sectoral   b2(c,c) S_{nm;c+1,c+1}   = b1(n+1,m-1) S_{n+1,m-1;cc} + b2(n-1,m-1) S_{n-1,m-1;cc},
//              b2(c,c) S_{nm;c+1,-c-1}  = b1(n+1,-m-1) S_{n+1,m+1;c,-c} + b2(n-1,-m-1) S_{n-1,m+1;c,-c},
//   degree     a(c,mu) S_{nm;c+1,mu}    = a(c-1,mu) S_{nm;c-1,mu} - a(n,m) S_{n+1,m;c mu} + a(n-1,m) S_{n-1,m;c mu}.
// They run column degree by column degree, where the row degree n >= c (the
// direction in which both waves' values grow); the row c - 1 comes from the
// transposition S_{nm;nu mu} = (-1)^(n+nu+m+mu) S_{nu,-mu;n,-m}.
//
// Vector part. M_{nu mu} = -i L psi_{nu mu}/sqrt(nu(nu+1)) (orthonormal
// waves), and the angular momentum about the old origin is L_j - i d x grad.
// The first term keeps each wave's type; d x grad psi_nm is divergence-free
// and splits into N_{n,m'} (found from r.M = 0: the part d.L, acting within
// a degree) and M_{n+-1,m'} (found from r.curl, with the gradient's own
// coefficients G above, whose n+1 parts differ in sign from those of r^ Y):
//   A = sqrt(n(n+1)/(nu(nu+1))) [S_nm + sum_m' S_{n+1,m'} G(n+1,m' -> n,m)/(n+1)
//                                      - sum_m' S_{n-1,m'} G(n-1,m' -> n,m)/n],
//   B = i/sqrt(n(n+1) nu(nu+1)) [d_z m S_nm - (d-/2) sqrt((n+m)(n-m+1)) S_{n,m-1}
//                                           - (d+/2) sqrt((n-m)(n+m+1)) S_{n,m+1}],
// G the coefficients of d.grad = d_z d/dz + (d- D+ + d+ D-)/2, d+- = d_x +- i d_y
// (the -1 of L+- on these waves is in the B line). Along z (d+- = 0) this is
// the coaxial translation. The vector elements obey
// A_{nm;nu mu} = (-1)^(n+nu+m+mu) A_{nu,-mu;n,-m} and the same for B with
// the opposite sign: each pair is formed once, on the side where the row
// degree is the lower one (there the rows n +- 1 are of a size with row n;
// on the other side, for outgoing waves of degrees far above kd, they are
// far larger and cancel), from the scalars of the column degrees c - 1, c,
// c + 1 taken by the scalar transposition.
#include <cstddef>
#include <string>
#include <cstdint>

#include <gaunt/translation/translation.h>

#include "stop_poll.h"

namespace gaunt::translation::detail {

// Where the elements go: rows [firstRow, endRow) of A and B (row r from
// element (r - firstRow) * columns on). Each orthonormal element is
// multiplied by columnFactor[column] * rowFactor[row] unless those are null.
// Only the 10 value bytes of each part are written. B's structural zeros
// (structural_zeros.h) are written as exact zeros. With doubleA and doubleB
// set, A and B are not used: the elements go there as doubles, and one that
// double cannot hold is refused (OutsideDoubleRange naming the element).
struct RecurrenceOutput {
    std::size_t firstRow = 0, endRow = 0, columns = 0;
    Complex* A = nullptr;
    Complex* B = nullptr;
    const Complex* columnFactor = nullptr;
    const Complex* rowFactor = nullptr;
    DoubleComplex* doubleA = nullptr;
    DoubleComplex* doubleB = nullptr;
    const std::string* where = nullptr;  // for refusals: "translation i (kd, theta, phi)"
};

// The bytes MatricesByRecurrence takes beside its output (at most: a range
// of rows of low degree takes less). About 3 % of the whole matrices at N = 100.
std::uint64_t RecurrenceWorkingBytes(int Nrows, int Ncols);

// Rows up to Nrows and columns up to Ncols (1..MaxOrder each) of the
// translation d in the orthonormal normalisation, polling between pieces of
// a few milliseconds at most.
void MatricesByRecurrence(int Nrows, int Ncols, const Displacement& d, Wave w, const RecurrenceOutput& out,
                          const Poll& poll);

}  // namespace gaunt::translation::detail
