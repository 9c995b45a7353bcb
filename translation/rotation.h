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
    // d^n_{xy} of the current degree n at (x+n)(2n+1) + (y+n), |x|, |y| <= n.
    const long double* Block() const { return (reflected_ ? out_ : current_).data(); }
    long double operator()(int x, int y) const {
        return Block()[static_cast<std::size_t>(x + n_) * static_cast<std::size_t>(2 * n_ + 1) +
                       static_cast<std::size_t>(y + n_)];
    }

private:
    void Pole();
    void Edge();
    void Recur();
    void Mirror();

    enum class Kind { General, North, South } kind_;
    bool reflected_ = false;   // computing at pi - theta
    long double cos_, c_, s_;  // cos, cos(./2), sin(./2) of the angle computed at
    std::vector<long double> diagonal_, diagonalPrevious_, diagonalBefore_;  // d^n_{xx} - 1, x >= 0
    std::vector<long double> out_;
    int n_ = -1;
    std::vector<long double> current_, previous_, before_;  // degrees n, n-1, n-2
    std::vector<long double> cPowers_, sPowers_;
};

}  // namespace gaunt::translation::detail
