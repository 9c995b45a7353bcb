#include "coaxial.h"

#include <algorithm>
#include <cmath>

#include "spherical_bessel.h"

namespace gaunt::translation::detail {

namespace {

long double Axial(int l, int m) {
    if (l < m) return 0.0L;
    const auto L = static_cast<long double>(l);
    return std::sqrt(static_cast<long double>(l + 1 + m) * static_cast<long double>(l + 1 - m) /
                     ((2.0L * L + 1.0L) * (2.0L * L + 3.0L)));
}

long double Raise(int l, int m) {
    const auto L = static_cast<long double>(l);
    return std::sqrt(static_cast<long double>(l + m + 1) * static_cast<long double>(l + m + 2) /
                     ((2.0L * L + 1.0L) * (2.0L * L + 3.0L)));
}

long double Lower(int l, int m) {
    const auto L = static_cast<long double>(l);
    return std::sqrt(static_cast<long double>(l - m) * static_cast<long double>(l - m - 1) /
                     ((2.0L * L - 1.0L) * (2.0L * L + 1.0L)));
}

}  // namespace

CoaxialTranslation::CoaxialTranslation(int Nrows, int Ncols, long double kd, Wave w)
    : nRows_(Nrows), nCols_(Ncols), top_(std::max(Nrows + 1, Ncols)), kd_(kd) {
    height_ = static_cast<std::size_t>(2 * top_ + 1);
    lower_.assign(height_ * static_cast<std::size_t>(top_ + 1), Complex{});
    const std::vector<Complex> z = RadialFunctions(2 * top_, kd, w);
    sectoral_.resize(height_);
    for (int n = 0; n <= 2 * top_; ++n) {
        const long double size = std::sqrt(static_cast<long double>(2 * n + 1));
        sectoral_[static_cast<std::size_t>(n)] = (n % 2 == 0 ? size : -size) * z[static_cast<std::size_t>(n)];
    }
}

int CoaxialTranslation::Advance() {
    if (m_ >= 0) {
        // C^(m+1)_{n,m+1} for n = m+1..2 top-m-1 from C^m_{n+-1,m}, in place
        // (upward: each value read, n-1 and n+1, is still of order m).
        const int m = m_;
        const long double inverse = 1.0L / Raise(m, m);
        Complex below = sectoral_[static_cast<std::size_t>(m)];
        for (int n = m + 1; n <= 2 * top_ - m - 1; ++n) {
            const Complex here = sectoral_[static_cast<std::size_t>(n)];
            sectoral_[static_cast<std::size_t>(n)] =
                (Raise(n - 1, m) * below + Lower(n + 1, m) * sectoral_[static_cast<std::size_t>(n) + 1]) * inverse;
            below = here;
        }
        sectoral_[static_cast<std::size_t>(m)] = Complex{};
    }
    ++m_;
    FillLower();
    FillVector();
    return m_;
}

// Columns nu = m..top, rows n = nu..2 top - nu.
void CoaxialTranslation::FillLower() {
    const int m = m_, top = top_;
    for (int n = m; n <= 2 * top - m; ++n) L(n, m) = sectoral_[static_cast<std::size_t>(n)];
    std::vector<long double> a(height_ + 1);
    for (int l = 0; l <= 2 * top; ++l) a[static_cast<std::size_t>(l)] = Axial(l, m);
    for (int nu = m; nu < top; ++nu) {
        const long double inverse = 1.0L / a[static_cast<std::size_t>(nu)];
        const long double back = nu > m ? a[static_cast<std::size_t>(nu) - 1] : 0.0L;
        for (int n = nu + 1; n <= 2 * top - nu - 1; ++n) {
            Complex value =
                a[static_cast<std::size_t>(n) - 1] * L(n - 1, nu) - a[static_cast<std::size_t>(n)] * L(n + 1, nu);
            if (nu > m) value += back * L(n, nu - 1);
            L(n, nu + 1) = value * inverse;
        }
    }
}

void CoaxialTranslation::FillVector() {
    const int m = m_, first = First();
    const std::size_t stride = Stride();
    const std::size_t rows = static_cast<std::size_t>(nRows_ - first + 1);
    a_.resize(rows * stride);  // every element is written below
    b_.resize(rows * stride);
    if (root_.empty()) {
        for (int l = 0; l <= std::max(nRows_, nCols_); ++l) {
            root_.push_back(std::sqrt(static_cast<long double>(l) * static_cast<long double>(l + 1)));
            inverseRoot_.push_back(l == 0 ? 0.0L : 1.0L / root_.back());
        }
    }
    // The scalar row n +- 1 and n over the columns, gathered once per row:
    // C_{n nu} from the column nu where n >= nu, else (-1)^(n+nu) C_{nu n}
    // from the column n.
    std::vector<Complex> below(stride), here(stride), above(stride);
    const auto gather = [&](int n, std::vector<Complex>& into) {
        if (n < m) {
            std::fill(into.begin(), into.end(), Complex{});
            return;
        }
        const int split = std::min(n, nCols_);
        for (int nu = first; nu <= split; ++nu) into[static_cast<std::size_t>(nu - first)] = L(n, nu);
        const Complex* column = lower_.data() + static_cast<std::size_t>(n) * height_;
        for (int nu = std::max(first, n + 1); nu <= nCols_; ++nu) {
            const Complex value = column[static_cast<std::size_t>(nu)];
            into[static_cast<std::size_t>(nu - first)] = (n + nu) % 2 == 0 ? value : -value;
        }
    };
    gather(first - 1, below);
    gather(first, here);
    const long double* inverse = inverseRoot_.data() + first;
    for (int n = first; n <= nRows_; ++n) {
        gather(n + 1, above);
        const auto N = static_cast<long double>(n);
        const long double down = kd_ * Axial(n - 1, m) / N, up = kd_ * Axial(n, m) / (N + 1.0L);
        const long double rn = root_[static_cast<std::size_t>(n)], bn = static_cast<long double>(m) * kd_ / rn;
        Complex* a = a_.data() + Offset(n, first);
        Complex* b = b_.data() + Offset(n, first);
        for (std::size_t i = 0; i < stride; ++i) {
            const Complex c = here[i];
            const long double sumRe = c.real() + down * below[i].real() + up * above[i].real();
            const long double sumIm = c.imag() + down * below[i].imag() + up * above[i].imag();
            const long double ratio = rn * inverse[i], factor = bn * inverse[i];
            a[i] = {ratio * sumRe, ratio * sumIm};
            b[i] = {-factor * c.imag(), factor * c.real()};
        }
        std::swap(below, here);
        std::swap(here, above);
    }
}

}  // namespace gaunt::translation::detail
