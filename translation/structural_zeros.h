#pragma once
// Where B vanishes exactly, whatever the displacement: when |mu - m| =
// n + nu (no term of the q-sum), when m = mu = 0 (every b does) and when
// n = nu, mu = -m (the 3j symbol of two equal columns of odd sum). A has
// none. Methods whose sums cancel there set these elements to an exact 0,
// as the single pair has them.
#include <cstdlib>

namespace gaunt::translation::detail {

inline bool StructuralZeroOfB(int n, int m, int nu, int mu) {
    return (m == 0 && mu == 0) || std::abs(mu - m) == n + nu || (nu == n && mu == -m);
}

}  // namespace gaunt::translation::detail
