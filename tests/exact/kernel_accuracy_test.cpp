// The recursion for single coefficients against the exact reference, over
// every valid index set with n, nu <= 9.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <sstream>

#include <gtest/gtest.h>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/exact/exact_gaunt.h>
#include <gaunt/exact/rational_rounding.h>

using gaunt::kernel::GauntByRecursion;
using gaunt::exact::ExactGaunt;
using gaunt::exact::RelativeDeviation;

namespace {

std::string Scientific(long double x) {
    std::ostringstream text;
    text << std::scientific << std::setprecision(2) << x;
    return text.str();
}

TEST(GauntByRecursionAccuracy, EveryIndexSetUpToDegreeNine) {
    // Two maxima, because the figures do not compare: RelativeDeviation gives a relative error
    // against a non-zero coefficient, but the bare magnitude of the value where the exact
    // coefficient is zero.
    long double worstRelative = 0, worstZero = 0;
    for (int n = 1; n <= 9; ++n)
        for (int nu = 1; nu <= 9; ++nu)
            for (int m = -n; m <= n; ++m)
                for (int mu = -nu; mu <= nu; ++mu)
                    for (int p = 0; p <= n + nu; ++p) {
                        std::ostringstream where;
                        where << "a(" << m << "," << n << "," << mu << "," << nu << "," << p << ")";
                        const long double value = GauntByRecursion(m, n, mu, nu, p);

                        const int d = n + nu - p;
                        const int q = d / 2;
                        // Last q that has a term: p = n+nu-2q must not fall below |n-nu| or
                        // |m+mu|, and the division rounds down. For m = 0, n = 2, mu = 2, nu = 3
                        // this is min(2, 3, 3/2) = 1, so p = 5 and p = 3 are computed and p = 1
                        // takes the early exit.
                        const int qmax = std::min({n, nu, (n + nu - std::abs(m + mu)) / 2});
                        // For odd d the halving has dropped a remainder and q can look valid, so
                        // parity is tested as well.
                        if (d % 2 != 0 || q > qmax) {
                            // Early exits return positive zero without computing anything.
                            ASSERT_EQ(value, 0.0L) << where.str();
                            // Negative zero compares equal to 0.0L, so the sign needs its own
                            // check.
                            ASSERT_FALSE(std::signbit(value)) << where.str();
                            continue;
                        }
                        const mpq_class exact = ExactGaunt(m, n, mu, nu, p);
                        const long double deviation = RelativeDeviation(value, exact);
                        if (exact != 0) {
                            ASSERT_LT(deviation, 7e-13L) << where.str() << " = " << exact;
                            worstRelative = std::max(worstRelative, deviation);
                        } else {
                            // Cancellation leaves a tiny residue instead of zero.
                            ASSERT_LT(deviation, 3e-16L) << where.str();
                            worstZero = std::max(worstZero, deviation);
                        }
                    }
    // A failed ASSERT leaves the test body, so these figures are recorded only when every index
    // set has passed.
    RecordProperty("worst_relative_deviation", Scientific(worstRelative));
    RecordProperty("worst_magnitude_at_exact_zero", Scientific(worstZero));
}

}  // namespace
