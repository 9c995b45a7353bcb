#pragma once
// What one translation contributes to every coefficient, tabulated once:
// z_p(kd) P_p^s(cos theta) for all degrees p and orders s >= 0, and the
// phases e^{is phi}. Each coefficient is then a short real-weighted sum.
#include <vector>

#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

class WaveTable {
public:
    WaveTable(int maxDegree, int maxOrder, const Displacement& d, Wave w);
    // z_p P_p^s for p = 0..maxDegree (0 for p < s), 0 <= s <= maxOrder.
    const Complex* Row(int s) const { return values_.data() + static_cast<std::size_t>(s) * stride_; }
    // e^{is phi}, |s| <= maxOrder.
    Complex Phase(int s) const { return phases_[static_cast<std::size_t>(s + maxOrder_)]; }

private:
    int maxOrder_;
    std::size_t stride_;
    std::vector<Complex> values_, phases_;
};

// e^{i k phi} for an integer k, with k phi carried to about 80 bits so that
// large k lose nothing to the rounding of the product.
Complex UnitPhase(int k, long double phi);

}  // namespace gaunt::translation::detail
