#pragma once
// Associated Legendre functions P_p^s(cos theta) without the Condon-Shortley
// phase (P_1^1 = +sin theta), for all degrees and orders a translation needs.
#include <vector>

namespace gaunt::translation::detail {

// cos theta and sin theta, exact at the poles: theta = 0 and theta = the
// extended value nearest pi (the largest accepted) give (+-1, 0), so the
// functions of order s != 0 vanish there exactly.
struct Angle {
    long double cos, sin;
    // 1 - |cos theta| from sin(theta/2) or cos(theta/2), which keep the
    // digits that 1 - cos theta loses near a pole.
    long double fromPole;
};
Angle AngleOf(long double theta);

class LegendreTable {
public:
    // P_p^s for 0 <= s <= min(p, maxOrder), 0 <= p <= maxDegree.
    LegendreTable(int maxDegree, int maxOrder, Angle angle);
    // s >= 0; 0 for s > p.
    long double operator()(int p, int s) const {
        return s > p ? 0.0L : values_[static_cast<std::size_t>(p) * stride_ + static_cast<std::size_t>(s)];
    }

private:
    // Order s by the recurrence on differences, from the diagonal P_s^s.
    void NearPole(int maxDegree, int s, Angle angle, long double diagonal);

    std::size_t stride_;
    std::vector<long double> values_;
};

// (p-s)!/(p+s)! for s >= 0, the factor of P_p^-s = (-1)^s (p-s)!/(p+s)! P_p^s.
long double OrderRatio(int p, int s);

}  // namespace gaunt::translation::detail
