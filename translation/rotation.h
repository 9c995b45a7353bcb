#pragma once
// Wigner's small-d matrices d^n_{xy}(theta), the rotation of the waves of one
// degree n when the frame turns by theta about y: with the Condon-Shortley
// harmonics, Y_n^y(R^-1 r) = sum_x Y_n^x(r) D^n_{xy}(R), D^n_{xy} = e^{-ix alpha} d^n_{xy}(beta) e^{-iy gamma}.
// Degree by degree by the three-term recurrence in n, the direction in which
// d^n (a Jacobi polynomial in cos theta) is the dominant solution, so the
// small values far from the diagonal keep their relative accuracy. Near a
// pole the matrices approach the identity (or its mirror), and the
// recurrence's two solutions grow alike, so rounding errors of the O(1)
// diagonal would add up as n^2 eps: there the diagonal is carried as
// d^n_{xx} - 1, which is O(n^2 sin^2(theta/2)), with its own exact
// inhomogeneous term. Beyond pi/2 the matrices come from those of pi - theta,
// d^n_{xy}(theta) = (-1)^(n+x) d^n_{x,-y}(pi - theta), with the half-angle
// cosine and sine exchanged (pi - theta itself is never formed).
// Only the quarter x >= |y| is computed and kept; the others follow from
// d_{xy} = (-1)^(x-y) d_{yx} = d_{-y,-x}, and the whole block is laid out
// only when asked for.
#include <cstddef>
#include <vector>

namespace gaunt::translation::detail {

class WignerD {
public:
    // theta in [0, pi]; 0 and the extended value nearest pi give the exact
    // matrices (identity, and d^n_{xy} = (-1)^(n+x) delta_{x,-y}). Room for
    // the degrees up to maxDegree is taken at once.
    WignerD(long double theta, int maxDegree);
    // Moves to the next degree (0 first) and returns it.
    int Advance();
    int Degree() const { return n_; }
    // d^n_{xy} of the current degree n at (x+n)(2n+1) + (y+n), |x|, |y| <= n
    // (laid out on the first call for each degree).
    const long double* Block() const;
    long double operator()(int x, int y) const {
        return Block()[static_cast<std::size_t>(x + n_) * static_cast<std::size_t>(2 * n_ + 1) +
                       static_cast<std::size_t>(y + n_)];
    }
    // The block folded over y -> -y, which halves a rotation's products
    // (d^n_{-x,-y} = (-1)^(x-y) d^n_{xy}): for 0 <= x, k <= n, row-major with
    // n+1 columns,
    //   plus[x][k] = d^n_{xk} + (-1)^k d^n_{x,-k},  minus[x][k] = d^n_{xk} - (-1)^k d^n_{x,-k}.
    // Both are symmetric up to the sign (-1)^(x+k); minus has zeros in row
    // and column 0.
    void Fold(long double* plus, long double* minus) const;

private:
    void Pole();
    void Edge();
    void Recur();

    bool pole_;                // theta = 0 or pi: the identity, reflected at pi
    bool reflected_ = false;   // computing at pi - theta
    long double cos_, c_, s_;  // cos, cos(./2), sin(./2) of the angle computed at
    std::vector<long double> diagonal_, diagonalPrevious_, diagonalBefore_;  // d^n_{xx} - 1, x >= 0
    int n_ = -1;
    // The quarters x >= |y| of degrees n, n-1, n-2 (of the angle computed
    // at): row x starts at x^2 in every degree.
    std::vector<long double> current_, previous_, before_;
    std::vector<long double> cPowers_, sPowers_;
    mutable std::vector<long double> block_;  // the whole block of degree blockDegree_
    mutable int blockDegree_ = -1;
};

}  // namespace gaunt::translation::detail
