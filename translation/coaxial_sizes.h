#pragma once
// The sizes the errors of the coaxial coefficients (coaxial.h) are relative
// to: the same recurrences in order and degree run on the moduli of their
// terms, every coefficient taken positive, so each size is at least the sum
// of the moduli its value was formed from. A recurrence that cancels (the
// regular wave far beyond the orders) leaves sizes far above its values,
// and its errors are of the sizes' scale; one that does not keeps them
// alike. Run beside CoaxialTranslation, order by order.
#include <vector>

#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

class CoaxialSizes {
public:
    CoaxialSizes(int Nrows, int Ncols, long double kd, Wave w);
    // The next order m = 0, 1, ...; returns it.
    int Advance();
    // The sizes of A and B of the current order, First() <= n <= Nrows,
    // First() <= nu <= Ncols, laid out as CoaxialTranslation's.
    long double A(int n, int nu) const { return a_[Offset(n, nu)]; }
    long double B(int n, int nu) const { return b_[Offset(n, nu)]; }

private:
    int First() const { return m_ > 0 ? m_ : 1; }
    std::size_t Stride() const { return static_cast<std::size_t>(nCols_ - First() + 1); }
    std::size_t Offset(int n, int nu) const {
        return static_cast<std::size_t>(n - First()) * Stride() + static_cast<std::size_t>(nu - First());
    }
    long double& L(int n, int nu) {
        return lower_[static_cast<std::size_t>(nu) * height_ + static_cast<std::size_t>(n)];
    }
    long double Scalar(int n, int nu) const;

    int nRows_, nCols_, top_, m_ = -1;
    long double kd_;
    std::size_t height_;
    std::vector<long double> sectoral_, lower_, a_, b_;
};

}  // namespace gaunt::translation::detail
