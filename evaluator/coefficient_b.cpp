// The public entry points of the second coefficient b and its rational
// companion bhat, and the family writer for many families of a and bhat.
#include <algorithm>
#include <cstdlib>
#include <string>

#include "bhat_evaluator.h"
#include <gaunt/evaluator/correctly_rounded.h>
#include "family_evaluator.h"

namespace gaunt::correctly_rounded {

namespace {

// q with p = n + nu - 2q, or -1 where n + nu - p is negative or odd.
int DegreeStep(int n, int nu, int p) {
    // p is not range-checked beforehand, so the sum is widened: n + nu - p could overflow an int
    // for a p near INT_MIN.
    const long long d = static_cast<long long>(n) + nu - p;
    // The last test drops p below |n-nu|, negative p included: n = 3, nu = 1, p = 0 gives d = 4
    // and q = 2 > 1, hence -1, while p = 2 gives q = 1.
    if (d < 0 || d % 2 != 0 || d / 2 > std::min(n, nu)) return -1;
    return static_cast<int>(d / 2);
}

// CheckIndices, its refusals naming `name` instead of a.
void CheckIndicesOf(const char* name, int M, int n, int mu, int nu) {
    const auto renamed = [name](const std::exception& e) {
        std::string what = e.what();
        // Must match the start of the text CheckIndices builds; a message that begins otherwise
        // passes through unchanged.
        const std::string a = "Gaunt coefficient a(";
        if (what.compare(0, a.size(), a) == 0) what = std::string("coefficient ") + name + "(" + what.substr(a.size());
        return what;
    };
    // Each type is caught and rethrown separately, so callers can still tell bad indices from a
    // degree above the limit.
    try {
        CheckIndices(M, n, mu, nu);
    } catch (const InvalidIndices& e) { throw InvalidIndices(renamed(e)); } catch (const DegreeTooLarge& e) {
        throw DegreeTooLarge(renamed(e));
    }
}

}  // namespace

long double CoefficientBHat(int M, int n, int mu, int nu, int p) {
    CheckIndicesOf("bhat", M, n, mu, nu);
    // The order bound p+1 >= |M+mu| is not tested here; BHat itself returns +0 beyond it.
    const int q = DegreeStep(n, nu, p);
    if (q < 0) return 0.0L;
    return detail::BHatEvaluator(std::max(n, nu)).BHat(M, n, mu, nu, q);
}

long double CoefficientB(int M, int n, int mu, int nu, int p) {
    CheckIndicesOf("b", M, n, mu, nu);
    const int q = DegreeStep(n, nu, p);
    if (q < 0) return 0.0L;
    return detail::BHatEvaluator(std::max(n, nu)).B(M, n, mu, nu, q);
}

std::vector<long double> FamilyBHat(int M, int n, int mu, int nu) {
    CheckIndicesOf("bhat", M, n, mu, nu);
    // Orders are bounded by p+1, not p as for a: n = nu = 2, M = 2, mu = 1 gives last = 1 (p = 2,
    // p+1 = 3), where a stops at q = 0. Valid indices keep the numerator at least 1.
    const int last = std::min({n, nu, (n + nu + 1 - std::abs(M + mu)) / 2});
    std::vector<long double> values;
    values.reserve(static_cast<std::size_t>(last) + 1);
    detail::BHatEvaluator evaluator(std::max(n, nu));
    for (int q = 0; q <= last; ++q) values.push_back(evaluator.BHat(M, n, mu, nu, q));
    return values;
}

}  // namespace gaunt::correctly_rounded

namespace gaunt::correctly_rounded {

// Both evaluators keep a working Racah sum, and a also caches degree factors, so calls change this
// state.
struct FamilyWriter::State {
    explicit State(int maxDegree) : a(maxDegree), bhat(maxDegree) {}
    detail::FamilyEvaluator a;
    detail::BHatEvaluator bhat;
};

FamilyWriter::FamilyWriter(int maxDegree) : state_(std::make_unique<State>(maxDegree)) {}
// Defined here because unique_ptr needs the complete State to delete it.
FamilyWriter::~FamilyWriter() = default;

void FamilyWriter::A(int m, int n, int mu, int nu, std::vector<long double>& out) {
    out.clear();
    // Append adds to the vector, hence the clear; its degree cache ends at min(n, nu), which q
    // must not pass.
    state_->a.Append(m, n, mu, nu, std::min({n, nu, (n + nu - std::abs(m + mu)) / 2}), out);
}

void FamilyWriter::BHat(int M, int n, int mu, int nu, std::vector<long double>& out) {
    out.clear();
    // Keep this bound equal to the one in FamilyBHat, whose result this call promises.
    const int last = std::min({n, nu, (n + nu + 1 - std::abs(M + mu)) / 2});
    for (int q = 0; q <= last; ++q) out.push_back(state_->bhat.BHat(M, n, mu, nu, q));
}

}  // namespace gaunt::correctly_rounded
