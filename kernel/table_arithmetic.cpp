// The arithmetic of a coefficient-table run: reused values and the records
// of one group.
#include "table_arithmetic.h"

#include <algorithm>
#include <cmath>

#include "recursion_steps.h"

namespace gaunt::kernel {

using namespace recursion;

namespace {

// The largest factorial argument of a table: 2 (n + N) + 1, for the closed
// forms' F(n + nu + pmin + 1) and F(2 pmin + 1).
Wide LargestFactorialArgument(Wide N, Wide n) { return 2 * (n + N) + 1; }

// Recurrence coefficients of one group: AlphaCoef and the order quotients
// from the run's tables, ACoef evaluated where named (it depends on the
// whole group).
struct RunCoefficients {
    const Family& f;
    const double* alphaRow;
    const RunOrderQuotients& orderQuotients;
    long double alpha(Wide t) const { return alphaRow[t]; }
    long double A(Wide t) const { return ACoefOf(f.m, f.n, f.mu, f.nu, t); }
    long double OrderQuotient(Wide k, Wide l) const { return orderQuotients.Of(k, l); }
};

struct Unchecked {
    long double operator()(long double value) const { return value; }
};

// Records a_0 .. a_Q of one group: the recursion up to K, the closed form in
// place of a_K, and a zero record when Q = K + 1 (its degree lies below
// |m + mu|). Returns the deviation of the recursion from the closed form.
template <class Coefficients, class Factorials, class Values>
long double ComputeGroup(const Family& f, const GroupBounds& b, const Coefficients& c, Factorials& fac,
                         const Values& a) {
    a.Set(0, FirstCoefficient(f, fac));
    ContinueRecursion(f, c, b.K, a, Unchecked{});
    const long double closed = ClosedFormLast(f, c, b.K, b.pmin, fac);
    const long double last = a[b.K];
    const long double eps = closed != 0.0L ? fabsl((last - closed) / closed) : fabsl(last);
    a.Set(b.K, closed);
    if (b.Q == b.K + 1) a.Set(b.Q, 0.0L);
    return eps;
}

}  // namespace

namespace recursion {

RunAlphas::RunAlphas(Wide N, Wide n) : rowStart_(static_cast<std::size_t>(N) + 1, 0) {
    for (Wide nu = 1; nu <= N; ++nu) {
        rowStart_[static_cast<std::size_t>(nu)] = values_.size();
        for (Wide t = 0; t <= n + nu + 6; ++t) values_.push_back(AlphaOf(n, nu, t));
    }
}

RunOrderQuotients::RunOrderQuotients(Wide L) {
    for (Wide l = 0; l <= L; ++l)
        for (Wide k = -l; k <= l; ++k) values_.push_back(OrderQuotientOf(k, l));
}

}  // namespace recursion

TableArithmetic::TableArithmetic(std::int32_t N, std::int32_t n, FactorialEvaluation factorials)
    : n_(n),
      factorials_(factorials),
      runFactorials_(LargestFactorialArgument(N, n)),
      alphas_(N, n),
      orderQuotients_(std::max(N, n)) {}

template <class Values>
long double TableArithmetic::GroupInto(std::int32_t m, std::int32_t nu, std::int32_t mu, const GroupBounds& b,
                                       const Values& values) {
    const Family f{m, n_, mu, nu};
    const RunCoefficients c{f, alphas_.Row(nu), orderQuotients_};
    if (factorials_ == FactorialEvaluation::OncePerRun) return ComputeGroup(f, b, c, runFactorials_, values);
    DirectFactorials direct;
    return ComputeGroup(f, b, c, direct, values);
}

long double TableArithmetic::Group(std::int32_t m, std::int32_t nu, std::int32_t mu, const GroupBounds& b,
                                   unsigned char* records) {
    return GroupInto(m, nu, mu, b, RecordArray{records});
}

long double TableArithmetic::Group(std::int32_t m, std::int32_t nu, std::int32_t mu, const GroupBounds& b,
                                   long double* values) {
    return GroupInto(m, nu, mu, b, ValueArray{values});
}

}  // namespace gaunt::kernel
