#pragma once
// Wigner's small-d matrices d^n_{xy}(theta), the rotation of the waves of one
// degree n when the frame turns by theta about y: with the Condon-Shortley
// harmonics, Y_n^y(R^-1 r) = sum_x Y_n^x(r) D^n_{xy}(R), D^n_{xy} = e^{-ix alpha} d^n_{xy}(beta) e^{-iy gamma}.
// Degree by degree by the three-term recurrence in n, the direction in which
// d^n (a Jacobi polynomial in cos theta) is the dominant solution, so the
// small values far from the diagonal keep their relative accuracy.
#include <vector>

namespace gaunt::translation::detail {

class WignerD {
public:
    // theta in [0, pi]; 0 and the extended value nearest pi give the exact
    // matrices (identity, and d^n_{xy} = (-1)^(n+x) delta_{x,-y}).
    explicit WignerD(long double theta);
    // Moves to the next degree (0 first) and returns it.
    int Advance();
    int Degree() const { return n_; }
    // d^n_{xy} of the current degree n at (x+n)(2n+1) + (y+n), |x|, |y| <= n.
    const long double* Block() const { return current_.data(); }
    long double operator()(int x, int y) const {
        return current_[static_cast<std::size_t>(x + n_) * static_cast<std::size_t>(2 * n_ + 1) +
                        static_cast<std::size_t>(y + n_)];
    }

private:
    void Pole();
    void Edge();
    void Recur();
    void Mirror();

    enum class Kind { General, North, South } kind_;
    long double cos_, c_, s_;  // cos theta, cos theta/2, sin theta/2
    int n_ = -1;
    std::vector<long double> current_, previous_, before_;  // degrees n, n-1, n-2
    std::vector<long double> cPowers_, sPowers_;
};

}  // namespace gaunt::translation::detail
