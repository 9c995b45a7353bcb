#include "rotation.h"

#include <cmath>
#include <utility>

#include "legendre.h"

namespace gaunt::translation::detail {

namespace {

std::size_t At(int n, int x, int y) {
    return static_cast<std::size_t>(x + n) * static_cast<std::size_t>(2 * n + 1) + static_cast<std::size_t>(y + n);
}

}  // namespace

WignerD::WignerD(long double theta) : cPowers_(1, 1.0L), sPowers_(1, 1.0L) {
    const Angle angle = AngleOf(theta);
    kind_ = angle.sin != 0.0L ? Kind::General : angle.cos > 0.0L ? Kind::North : Kind::South;
    cos_ = angle.cos;
    // The half angle straight from theta/2 (exact in binary), not from cos
    // theta, so that neither pole loses digits to 1 +- cos theta.
    c_ = std::cos(theta / 2.0L);
    s_ = std::sin(theta / 2.0L);
}

int WignerD::Advance() {
    ++n_;
    std::swap(before_, previous_);
    std::swap(previous_, current_);
    const std::size_t side = static_cast<std::size_t>(2 * n_ + 1);
    current_.assign(side * side, 0.0L);
    if (kind_ != Kind::General) {
        Pole();
        return n_;
    }
    Recur();
    Edge();
    Mirror();
    return n_;
}

// At the poles the rotation is the identity (theta = 0) or takes y to -y
// with the sign (-1)^(n+x): exact zeros everywhere else.
void WignerD::Pole() {
    for (int x = -n_; x <= n_; ++x) {
        if (kind_ == Kind::North)
            current_[At(n_, x, x)] = 1.0L;
        else
            current_[At(n_, x, -x)] = (n_ + x) % 2 == 0 ? 1.0L : -1.0L;
    }
}

// The new row x = n: d^n_{ny} = (-1)^(n-y) sqrt(C(2n, n-y)) c^(n+y) s^(n-y).
void WignerD::Edge() {
    const int n = n_;
    while (static_cast<int>(cPowers_.size()) <= 2 * n) {
        cPowers_.push_back(cPowers_.back() * c_);
        sPowers_.push_back(sPowers_.back() * s_);
    }
    long double binomial = 1.0L;  // C(2n, k), k = n - y
    for (int k = 0; k <= 2 * n; ++k) {
        if (k > 0) binomial = binomial * static_cast<long double>(2 * n - k + 1) / static_cast<long double>(k);
        const int y = n - k;
        const long double value =
            std::sqrt(binomial) * cPowers_[static_cast<std::size_t>(n + y)] * sPowers_[static_cast<std::size_t>(k)];
        current_[At(n, n, y)] = k % 2 == 0 ? value : -value;
    }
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
        current_[At(1, 0, 0)] = cos_;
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
    const auto index = [](int x) { return static_cast<std::size_t>(x < 0 ? -x : x); };
    for (int x = 0; x < n; ++x)
        for (int y = -x; y <= x; ++y) {
            const long double one = previous_[At(n - 1, x, y)];
            const long double two = x < n - 1 && (y < 0 ? -y : y) < n - 1 ? before_[At(n - 2, x, y)] : 0.0L;
            const long double first = (cos_ - static_cast<long double>(x * y) * w) * one;
            const long double second = lower[index(x)] * lower[index(y)] * v * two;
            current_[At(n, x, y)] = scale * inverse[index(x)] * inverse[index(y)] * (first - second);
        }
}

// The rest from d_{xy} = (-1)^(x-y) d_{yx} = d_{-y,-x} = (-1)^(x-y) d_{-x,-y}.
void WignerD::Mirror() {
    const int n = n_;
    for (int x = -n; x <= n; ++x)
        for (int y = -n; y <= n; ++y) {
            const int ax = x < 0 ? -x : x, ay = y < 0 ? -y : y;
            if (x >= ay) continue;
            const long double sign = (x - y) % 2 == 0 ? 1.0L : -1.0L;
            long double value;
            if (ax >= ay)
                value = sign * current_[At(n, -x, -y)];
            else if (y > 0)
                value = sign * current_[At(n, y, x)];
            else
                value = current_[At(n, -y, -x)];
            current_[At(n, x, y)] = value;
        }
}

}  // namespace gaunt::translation::detail
