#include "rotation.h"

#include <cmath>
#include <utility>

#include "legendre.h"

namespace gaunt::translation::detail {

namespace {

long double Sign(int k) { return k % 2 == 0 ? 1.0L : -1.0L; }

}  // namespace

WignerD::WignerD(long double theta, int maxDegree) : cPowers_(1, 1.0L), sPowers_(1, 1.0L) {
    const auto most = static_cast<std::size_t>(maxDegree + 1) * static_cast<std::size_t>(maxDegree + 1);
    for (auto* quarter : {&current_, &previous_, &before_}) quarter->reserve(most);
    const Angle angle = AngleOf(theta);
    pole_ = angle.sin == 0.0L;
    // The half angle straight from theta/2 (exact in binary), not from cos
    // theta, so that neither pole loses digits to 1 +- cos theta.
    reflected_ = angle.cos < 0.0L;
    cos_ = reflected_ ? -angle.cos : angle.cos;
    c_ = std::cos(theta / 2.0L);
    s_ = std::sin(theta / 2.0L);
    if (reflected_) std::swap(c_, s_);
}

int WignerD::Advance() {
    ++n_;
    std::swap(before_, previous_);
    std::swap(previous_, current_);
    std::swap(diagonalBefore_, diagonalPrevious_);
    std::swap(diagonalPrevious_, diagonal_);
    diagonal_.assign(static_cast<std::size_t>(n_) + 1, 0.0L);
    const auto size = static_cast<std::size_t>(n_ + 1) * static_cast<std::size_t>(n_ + 1);
    if (pole_) {
        current_.assign(size, 0.0L);
        Pole();
        return n_;
    }
    current_.resize(size);  // every element is written below
    Recur();
    Edge();
    return n_;
}

// At the poles the rotation computed at is the identity (at pi its
// reflection): exact zeros off the diagonal.
void WignerD::Pole() {
    for (int x = 0; x <= n_; ++x) current_[static_cast<std::size_t>(x * x + 2 * x)] = 1.0L;
}

// The new row x = n: d^n_{ny} = (-1)^(n-y) sqrt(C(2n, n-y)) c^(n+y) s^(n-y).
void WignerD::Edge() {
    const int n = n_;
    while (static_cast<int>(cPowers_.size()) <= 2 * n) {
        cPowers_.push_back(cPowers_.back() * c_);
        sPowers_.push_back(sPowers_.back() * s_);
    }
    long double* row = current_.data() + n * n + n;  // row[y] = d^n_{ny}
    long double binomial = 1.0L;                     // C(2n, k), k = n - y
    for (int k = 0; k <= 2 * n; ++k) {
        if (k > 0) binomial = binomial * static_cast<long double>(2 * n - k + 1) / static_cast<long double>(k);
        const int y = n - k;
        const long double value =
            std::sqrt(binomial) * cPowers_[static_cast<std::size_t>(n + y)] * sPowers_[static_cast<std::size_t>(k)];
        row[y] = k % 2 == 0 ? value : -value;
    }
    // c^(2n) - 1 without the cancellation.
    diagonal_[static_cast<std::size_t>(n)] = std::expm1(static_cast<long double>(n) * std::log1p(-s_ * s_));
}

// Rows 0 <= x < n, |y| <= x from the two previous degrees:
//   d^n_{xy} = n(2n-1)/sqrt((n^2-x^2)(n^2-y^2)) [(cos theta - xy/(n(n-1))) d^(n-1)_{xy}
//              - sqrt(((n-1)^2-x^2)((n-1)^2-y^2))/((n-1)(2n-1)) d^(n-2)_{xy}].
void WignerD::Recur() {
    const int n = n_;
    if (n == 0) {
        current_[0] = 1.0L;
        return;
    }
    if (n == 1) {
        diagonal_[0] = -2.0L * s_ * s_;  // cos theta - 1
        current_[0] = cos_;
        return;
    }
    std::vector<long double> inverse(static_cast<std::size_t>(n)), lower(static_cast<std::size_t>(n));
    for (int x = 0; x < n; ++x) {
        inverse[static_cast<std::size_t>(x)] = 1.0L / std::sqrt(static_cast<long double>(n * n - x * x));
        lower[static_cast<std::size_t>(x)] = std::sqrt(static_cast<long double>((n - 1) * (n - 1) - x * x));
    }
    const auto N = static_cast<long double>(n);
    const long double scale = N * (2.0L * N - 1.0L), w = 1.0L / (N * (N - 1.0L)),
                      v = 1.0L / ((N - 1.0L) * (2.0L * N - 1.0L));
    // Per row x: the off-diagonal entries (|y| < x) in one plain loop, then
    // the diagonal. Row x starts at x^2 in the quarter of every degree.
    const long double s2 = 2.0L * s_ * s_;
    for (int x = 0; x < n; ++x) {
        const auto i = static_cast<std::size_t>(x);
        const std::ptrdiff_t centre = x * x + x;
        long double* row = current_.data() + centre;         // row[y] = d^n_{xy}
        const long double* one = previous_.data() + centre;  // d^(n-1)
        const long double* two = x < n - 1 ? before_.data() + centre : nullptr;
        const long double inverseX = scale * inverse[i], lowerX = v * lower[i], xw = static_cast<long double>(x) * w;
        for (int y = -x + 1; y < x; ++y) {
            const auto j = static_cast<std::size_t>(y < 0 ? -y : y);
            // |y| < x <= n-2 wherever the d^(n-2) term is present (x < n-1).
            const long double second = two != nullptr ? lowerX * lower[j] * two[y] : 0.0L;
            row[y] = inverseX * inverse[j] * ((cos_ - static_cast<long double>(y) * xw) * one[y] - second);
        }
        if (x > 0) {  // y = -x: d^(n-2) present when x < n-1
            const long double second = two != nullptr ? lowerX * lower[i] * two[-x] : 0.0L;
            row[-x] = inverseX * inverse[i] * ((cos_ + static_cast<long double>(x) * xw) * one[-x] - second);
        }
        // y = x: near 1 the departure e = d - 1 by the same recurrence plus
        // A - B - 1 = -2 s^2 n(2n-1)/(n^2-x^2); where d is far from 1 (and
        // e would cancel) d itself.
        const long double e1 = diagonalPrevious_[i], e2 = x < n - 1 ? diagonalBefore_[i] : 0.0L;
        const long double f = inverseX * inverse[i];
        if (std::fabs(e1) <= 4.0L * std::fabs(1.0L + e1) && std::fabs(e2) <= 4.0L * std::fabs(1.0L + e2)) {
            diagonal_[i] = f * ((cos_ - static_cast<long double>(x) * xw) * e1 - lowerX * lower[i] * e2 - s2);
            row[x] = 1.0L + diagonal_[i];
        } else {
            const long double second = two != nullptr ? lowerX * lower[i] * two[x] : 0.0L;
            row[x] = f * ((cos_ - static_cast<long double>(x) * xw) * one[x] - second);
            diagonal_[i] = row[x] - 1.0L;
        }
    }
}

// The rows x >= 0 from the quarter (|y| > x by the symmetries), the rows
// x < 0 as the rows -x reversed, then beyond pi/2 each row reversed with
// the sign (-1)^(n+x).
const long double* WignerD::Block() const {
    if (blockDegree_ == n_) return block_.data();
    const int n = n_;
    const auto side = static_cast<std::ptrdiff_t>(2 * n + 1);
    block_.resize(static_cast<std::size_t>(side * side));
    long double* centre = block_.data() + n * side + n;  // centre[x * side + y] = d_{xy}
    for (int x = 0; x <= n; ++x) {
        long double* row = centre + x * side;
        const long double* kept = current_.data() + x * x + x;
        for (int y = -x; y <= x; ++y) row[y] = kept[y];
        long double sign = -1.0L;  // (-1)^(x-y)
        for (int y = x + 1; y <= n; ++y) {
            const long double* other = current_.data() + y * y + y;  // the quarter's row y
            row[y] = sign * other[x];
            row[-y] = other[-x];
            sign = -sign;
        }
    }
    for (int x = 1; x <= n; ++x) {
        const long double* source = centre + x * side;
        long double* row = centre - x * side;
        for (int y = -n; y <= n; ++y) row[y] = (x - y) % 2 == 0 ? source[-y] : -source[-y];
    }
    if (reflected_) {
        for (int x = -n; x <= n; ++x) {
            long double* row = centre + x * side;
            const long double sign = Sign(n + x);
            for (int y = 0; y <= n; ++y) {
                const long double up = row[y], down = row[-y];
                row[y] = sign * down;
                row[-y] = sign * up;
            }
        }
    }
    blockDegree_ = n;
    return block_.data();
}

// The lower triangle k <= x from row x of the quarter, the upper one by the
// symmetry. Beyond pi/2, with d_{xy} = (-1)^(n+x) d'_{x,-y} of the angle
// computed at, plus = (-1)^(n+x+k) plus' and minus = -(-1)^(n+x+k) minus'.
void WignerD::Fold(long double* plus, long double* minus) const {
    const int n = n_;
    const auto side = static_cast<std::size_t>(n + 1);
    for (int x = 0; x <= n; ++x) {
        long double* p = plus + static_cast<std::size_t>(x) * side;
        long double* m = minus + static_cast<std::size_t>(x) * side;
        const long double* row = current_.data() + x * x + x;  // row[y] = d'_{xy}, |y| <= x
        // (-1)^k, and the sign of the reflection: (-1)^(n+x+k) for plus, its opposite for minus.
        long double alternate = 1.0L, sign = reflected_ ? Sign(n + x) : 1.0L;
        const long double flip = reflected_ ? -1.0L : 1.0L;
        for (int k = 0; k <= x; ++k) {
            const long double here = row[k], there = alternate * row[-k];
            p[k] = sign * (here + there);
            m[k] = flip * sign * (here - there);
            alternate = -alternate;
            if (reflected_) sign = -sign;
        }
    }
    for (std::size_t x = 0; x < side; ++x) {
        long double sign = -1.0L;  // (-1)^(x+k), k = x+1 first
        for (std::size_t k = x + 1; k < side; ++k) {
            plus[x * side + k] = sign * plus[k * side + x];
            minus[x * side + k] = sign * minus[k * side + x];
            sign = -sign;
        }
    }
}

}  // namespace gaunt::translation::detail
