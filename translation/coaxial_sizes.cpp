/*
 * Runs the recurrences of the coaxial coefficients on magnitudes, adding where the originals
 * subtract, to give a scale for the rounding errors of each A and B. The constructor sets the
 * column of order 0, and each Advance raises it, fills the lower triangle and forms both tables at
 * once, so they are ready when it returns. Any change to a recurrence or its ranges in
 * CoaxialTranslation has to be repeated here, or the sizes no longer describe its values.
 */
#include "coaxial_sizes.h"

#include <algorithm>
#include <cmath>

#include "ladder_coefficients.h"
#include "spherical_bessel.h"

namespace gaunt::translation::detail {

CoaxialSizes::CoaxialSizes(int Nrows, int Ncols, long double kd, Wave w)
    : nRows_(Nrows), nCols_(Ncols), top_(std::max(Nrows + 1, Ncols)), kd_(kd) {
    height_ = static_cast<std::size_t>(2 * top_ + 1);
    // Columns are stored at full height, not packed, so an element sits at nu * height_ + n; for
    // top = 3 that is 4 columns of 7.
    lower_.assign(height_ * static_cast<std::size_t>(top_ + 1), 0.0L);
    const std::vector<Complex> z = RadialFunctions(2 * top_, kd, w);
    sectoral_.resize(height_ + 1, 0.0L);
    for (int n = 0; n <= 2 * top_; ++n) {
        const Complex v = z[static_cast<std::size_t>(n)];
        // The sum of the parts is at least the modulus, and at most sqrt(2) times it: 3 + 4i gives
        // 7 against 5. The sign (-1)^n is dropped.
        sectoral_[static_cast<std::size_t>(n)] =
            std::sqrt(static_cast<long double>(2 * n + 1)) * (std::fabs(v.real()) + std::fabs(v.imag()));
    }
}

int CoaxialSizes::Advance() {
    if (m_ >= 0) {
        const int m = m_;
        const long double inverse = 1.0L / Raise(m, m);
        long double below = sectoral_[static_cast<std::size_t>(m)];
        for (int n = m + 1; n <= 2 * top_ - m - 1; ++n) {
            const long double here = sectoral_[static_cast<std::size_t>(n)];
            sectoral_[static_cast<std::size_t>(n)] =
                (Raise(n - 1, m) * below + Lower(n + 1, m) * sectoral_[static_cast<std::size_t>(n) + 1]) * inverse;
            below = here;
        }
        sectoral_[static_cast<std::size_t>(m)] = 0.0L;
    }
    const int m = ++m_, top = top_;
    for (int n = m; n <= 2 * top - m; ++n) L(n, m) = sectoral_[static_cast<std::size_t>(n)];
    for (int nu = m; nu < top; ++nu) {
        const long double inverse = 1.0L / Axial(nu, m);
        const long double back = nu > m ? Axial(nu - 1, m) : 0.0L;
        for (int n = nu + 1; n <= 2 * top - nu - 1; ++n) {
            // Added, not subtracted: terms 5 and 4 give a size of 9 where the value itself would
            // be 1.
            long double value = Axial(n - 1, m) * L(n - 1, nu) + Axial(n, m) * L(n + 1, nu);
            if (nu > m) value += back * L(n, nu - 1);
            L(n, nu + 1) = value * inverse;
        }
    }
    // First() and Stride() follow m_, so the tables are laid out only after the increment, and
    // their shape changes with the order.
    const int first = First();
    const std::size_t stride = Stride();
    a_.assign(static_cast<std::size_t>(nRows_ - first + 1) * stride, 0.0L);
    b_.assign(a_.size(), 0.0L);
    for (int n = first; n <= nRows_; ++n) {
        const auto N = static_cast<long double>(n);
        const long double down = kd_ * Axial(n - 1, m) / N, up = kd_ * Axial(n, m) / (N + 1.0L);
        const long double rn = std::sqrt(N * (N + 1.0L));
        for (int nu = first; nu <= nCols_; ++nu) {
            const long double rnu = std::sqrt(static_cast<long double>(nu) * static_cast<long double>(nu + 1));
            const long double c = Scalar(n, nu);
            a_[Offset(n, nu)] = rn / rnu * (c + down * Scalar(n - 1, nu) + up * Scalar(n + 1, nu));
            b_[Offset(n, nu)] = static_cast<long double>(m) * kd_ / (rn * rnu) * c;
        }
    }
    return m;
}

long double CoaxialSizes::Scalar(int n, int nu) const {
    // Gives zero for row m - 1, which the first row of A asks for, and keeps columns left over
    // from earlier orders from being read.
    if (n < m_ || nu < m_) return 0.0L;
    // The mirrored element needs no factor (-1)^(n+nu), as only magnitudes are kept.
    const int row = std::max(n, nu), column = std::min(n, nu);
    return lower_[static_cast<std::size_t>(column) * height_ + static_cast<std::size_t>(row)];
}

}  // namespace gaunt::translation::detail
