// One Gaunt coefficient a(m, n, mu, nu, p) by downward recursion from the
// highest degree p = n + nu. Every value is tested for floating-point faults
// as soon as it is computed, so the fault reported is the one the
// arithmetic meets first.
#include <algorithm>
#include <vector>

#include <gaunt/kernel/Gaunt_recursive.h>
#include "fp_guard.h"
#include "recursion_steps.h"

namespace gaunt::kernel {

using namespace recursion;

long double GauntByRecursion(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu, std::int32_t p) {
    const Wide d = Wide{n} + nu - p;
    if (d % 2 != 0) return 0.0L;
    const Wide q = d / 2;
    if (q < 0) return 0.0L;  // p above n + nu: no such term
    const Wide qmax = std::min({Wide{n}, Wide{nu}, (Wide{n} + nu - Abs(Wide{m} + mu)) / 2});
    if (q > qmax) return 0.0L;

    const Family f{m, n, mu, nu};
    DirectFactorials fac;
    fpguard::FaultScope scope;
    // The first coefficient comes before the work array: orders so large that
    // the array would not fit overflow its factorials first.
    const long double a0 = scope.Checked(FirstCoefficient(f, fac));
    std::vector<long double> a(static_cast<std::size_t>(q) + 1);
    a[0] = a0;
    ContinueRecursion(f, DirectCoefficients{f}, q, ValueArray{a.data()},
                      [&scope](long double value) { return scope.Checked(value); });
    return a[q];
}

}  // namespace gaunt::kernel
