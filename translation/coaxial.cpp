/*
 * Computes coaxial translation coefficients for one order m at a time, keeping only the current
 * order. The constructor fills the sectoral column for m = 0 from the radial functions; each
 * Advance raises that column by one order in place and rebuilds the lower triangle from it.
 * ScalarRow reads full rows out of the triangle by symmetry, and Vector combines three
 * neighbouring rows into A and B when they are first asked for. Advance must run once before any
 * coefficient is read, and earlier orders cannot be revisited.
 */
#include "coaxial.h"

#include <algorithm>
#include <cmath>

#include "ladder_coefficients.h"
#include "spherical_bessel.h"

namespace gaunt::translation::detail {

// top_ reaches Nrows + 1 because the last vector row also needs the scalar row above it.
CoaxialTranslation::CoaxialTranslation(int Nrows, int Ncols, long double kd, Wave w)
    : nRows_(Nrows), nCols_(Ncols), top_(std::max(Nrows + 1, Ncols)), kd_(kd), imaginary_(w != Wave::Regular) {
    height_ = static_cast<std::size_t>(2 * top_ + 1);
    // The packed columns have heights 2 top + 1, 2 top - 1, ..., 1, which add up to (top + 1)^2;
    // for top = 3, 7 + 5 + 3 + 1 = 16.
    lower_.resize(static_cast<std::size_t>(top_ + 1) * static_cast<std::size_t>(top_ + 1));
    // Each step in order or degree loses one row at the upper end, so starting at degree 2 top is
    // what still leaves row top in column top.
    const std::vector<Complex> z = RadialFunctions(2 * top_, kd, w);
    for (int l = 0; l <= std::max(Nrows, Ncols) + 1; ++l) {
        root_.push_back(std::sqrt(static_cast<long double>(l) * static_cast<long double>(l + 1)));
        inverseRoot_.push_back(l == 0 ? 0.0L : 1.0L / root_.back());
    }
    sectoral_.resize(height_);
    for (int n = 0; n <= 2 * top_; ++n) {
        const long double size = std::sqrt(static_cast<long double>(2 * n + 1));
        sectoral_[static_cast<std::size_t>(n)] = (n % 2 == 0 ? size : -size) * z[static_cast<std::size_t>(n)];
    }
}

int CoaxialTranslation::Advance() {
    // The first call skips the raising, as the constructor already left the column of order 0.
    if (m_ >= 0) {
        // C^(m+1)_{n,m+1} for n = m+1..2 top-m-1 from C^m_{n+-1,m}, in place
        // (upward: each value read, n-1 and n+1, is still of order m).
        const int m = m_;
        const long double inverse = 1.0L / Raise(m, m);
        // Holds the order-m value of row n - 1, which the loop has overwritten by the time row n
        // needs it.
        Complex below = sectoral_[static_cast<std::size_t>(m)];
        // Stops one row short because row n + 1 must still be of order m: with top = 3 and m = 0,
        // rows 1..5 are made from rows 0..6.
        for (int n = m + 1; n <= 2 * top_ - m - 1; ++n) {
            const Complex here = sectoral_[static_cast<std::size_t>(n)];
            sectoral_[static_cast<std::size_t>(n)] =
                (Raise(n - 1, m) * below + Lower(n + 1, m) * sectoral_[static_cast<std::size_t>(n) + 1]) * inverse;
            below = here;
        }
        sectoral_[static_cast<std::size_t>(m)] = Complex{};
    }
    ++m_;
    // Must follow the increment, since FillLower takes its order from m_.
    FillLower();
    return m_;
}

// Columns nu = m..top, rows n = nu..2 top - nu.
void CoaxialTranslation::FillLower() {
    const int m = m_, top = top_;
    for (int n = m; n <= 2 * top - m; ++n) L(n, m) = sectoral_[static_cast<std::size_t>(n)];
    std::vector<long double> a(height_ + 1);
    for (int l = 0; l <= 2 * top; ++l) a[static_cast<std::size_t>(l)] = Axial(l, m);
    // The real parts, then (outgoing waves) the imaginary ones, each in a
    // plain loop that carries the column's previous two values along.
    const auto parts = [this](int nu) {  // std::complex is an array of two
        return reinterpret_cast<long double*>(Column(nu));
    };
    for (int nu = m; nu < top; ++nu) {
        const long double inverse = 1.0L / a[static_cast<std::size_t>(nu)];
        // Column m has no predecessor: the zero factor drops that term, and pointing before at
        // here keeps the read within the storage without a branch in the loop.
        const long double back = nu > m ? a[static_cast<std::size_t>(nu) - 1] : 0.0L;
        for (int part = 0; part < (imaginary_ ? 2 : 1); ++part) {
            const long double* here = parts(nu) + part;  // here[2n] = C_{n nu}
            const long double* before = nu > m ? parts(nu - 1) + part : here;
            long double* next = parts(nu + 1) + part;
            long double previous = here[2 * nu], current = here[2 * nu + 2];  // C_{n-1,nu}, C_{n nu}
            // Each column is two rows shorter than the one before: for top = 3 and m = 0, column 0
            // holds rows 0..6, column 1 rows 1..5, column 2 rows 2..4 and column 3 row 3.
            for (int n = nu + 1; n <= 2 * top - nu - 1; ++n) {
                const long double following = here[2 * n + 2];
                const long double value = a[static_cast<std::size_t>(n) - 1] * previous -
                                          a[static_cast<std::size_t>(n)] * following + back * before[2 * n];
                next[2 * n] = value * inverse;
                previous = current;
                current = following;
            }
        }
    }
}

void CoaxialTranslation::ScalarRow(int n, long double* re, long double* im) const {
    const int m = m_, first = First();
    const std::size_t stride = Stride();
    // Vector asks for row First() - 1, which lies below the order for every m >= 1; for m = 0 it
    // is row 0, which holds real data.
    if (n < m) {
        std::fill(re, re + stride, 0.0L);
        std::fill(im, im + stride, 0.0L);
        return;
    }
    // C_{n nu} from the column nu where n >= nu, else (-1)^(n+nu) C_{nu n}
    // from the column n.
    const int split = std::min(n, nCols_);
    for (int nu = first; nu <= split; ++nu) {
        const auto i = static_cast<std::size_t>(nu - first);
        re[i] = L(n, nu).real();
        im[i] = L(n, nu).imag();
    }
    const Complex* column = Column(n);
    for (int nu = std::max(first, n + 1); nu <= nCols_; ++nu) {
        const auto i = static_cast<std::size_t>(nu - first);
        const Complex value = column[static_cast<std::size_t>(nu)];
        // For n = 1, the element nu = 2 is -C_{21}, while nu = 3 is +C_{31}.
        re[i] = (n + nu) % 2 == 0 ? value.real() : -value.real();
        im[i] = (n + nu) % 2 == 0 ? value.imag() : -value.imag();
    }
}

// Needs n >= 1 because of the division.
long double CoaxialTranslation::Below(int n) const { return kd_ * Axial(n - 1, m_) / static_cast<long double>(n); }

long double CoaxialTranslation::Above(int n) const { return kd_ * Axial(n, m_) / (static_cast<long double>(n) + 1.0L); }

const CoaxialTranslation& CoaxialTranslation::Vector() const {
    // Before the first Advance both orders are -1, so nothing is formed and the buffers are empty.
    // Later, the first call for a new order overwrites the buffers, so data read through an
    // earlier A() or B() pointer lasts only until then.
    if (vectorOrder_ == m_) return *this;
    vectorOrder_ = m_;
    const int m = m_, first = First();
    const std::size_t stride = Stride();
    // Needs m <= Nrows, or the count would wrap around as an unsigned number; Advance does not
    // check this.
    const std::size_t rows = static_cast<std::size_t>(nRows_ - first + 1);
    a_.resize(rows * stride);  // every element is written below
    b_.resize(rows * stride);
    // The scalar rows n - 1, n and n + 1, each its real parts then its
    // imaginary ones.
    std::vector<long double> below(2 * stride), here(2 * stride), above(2 * stride);
    ScalarRow(first - 1, below.data(), below.data() + stride);
    ScalarRow(first, here.data(), here.data() + stride);
    const long double* inverse = inverseRoot_.data() + first;
    for (int n = first; n <= nRows_; ++n) {
        ScalarRow(n + 1, above.data(), above.data() + stride);
        const long double down = Below(n), up = Above(n);
        const long double rn = root_[static_cast<std::size_t>(n)], bn = static_cast<long double>(m) * kd_ / rn;
        Complex* a = a_.data() + Offset(n, first);
        Complex* b = b_.data() + Offset(n, first);
        for (std::size_t i = 0; i < stride; ++i) {
            const long double cRe = here[i], cIm = here[stride + i];
            const long double sumRe = cRe + down * below[i] + up * above[i];
            const long double sumIm = cIm + down * below[stride + i] + up * above[stride + i];
            // For n = 2 and nu = 1 the ratio is sqrt(6/2), about 1.732. For m = 0 the factor is
            // zero, and B with it.
            const long double ratio = rn * inverse[i], factor = bn * inverse[i];
            a[i] = {ratio * sumRe, ratio * sumIm};
            // Multiplying by i turns (cRe, cIm) into (-cIm, cRe).
            b[i] = {-factor * cIm, factor * cRe};
        }
        // The two swaps rotate the buffers: row n becomes below, row n + 1 becomes here, and the
        // oldest buffer is left for the next ScalarRow to overwrite.
        std::swap(below, here);
        std::swap(here, above);
    }
    return *this;
}

}  // namespace gaunt::translation::detail
