#include <gaunt/exact/exact_gaunt.h>

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gaunt/exact/factorial_table.h>
#include <gaunt/exact/rational_rounding.h>

namespace gaunt::exact {

namespace {

// Evaluates coefficients as unreduced fractions num/den (den > 0), reusing
// its integer buffers between calls.
class Evaluator {
public:
    Evaluator() : f_(FactorialTable::Shared()) {}

    // Sets num/den to a(m,n,mu,nu,p); returns false (num/den = 0/1) where the
    // term does not exist or vanishes.
    bool Evaluate(int m, int n, int mu, int nu, long p) {
        num = 0;
        den = 1;
        if (n < 0 || nu < 0) return false;
        CheckRange(n, nu);
        const long M = static_cast<long>(m) + mu;
        if (std::labs(m) > n || std::labs(mu) > nu) return false;
        const long d = static_cast<long>(n) + nu - p;
        if (d < 0 || d % 2 != 0) return false;
        if (p < std::abs(n - nu) || p < std::labs(M)) return false;
        // From here on every index lies in [0, 2 * ExactGauntMaxDegree].

        // Racah's sum for (n nu p; m mu -M):
        //   sum_k (-1)^k / [k! (al+k)! (be+k)! (ga-k)! (de-k)! (ep-k)!]
        const long al = p - nu + m, be = p - n - mu;
        const long ga = d, de = n - m, ep = nu + mu;
        const long kmin = std::max({0L, -al, -be});
        const long kmax = std::min({ga, de, ep});
        if (kmin > kmax) return false;

        // Factor out the first term and sum the term ratios
        // t(k+1)/t(k) = -u(k)/v(k) in nested (Horner) form from the last term:
        // H = 1 - u/v * H, kept as the integer pair hn/hd.
        hn = 1;
        hd = 1;
        for (long k = kmax - 1; k >= kmin; --k) {
            const unsigned long u = static_cast<unsigned long>((ga - k) * (de - k) * (ep - k));
            const unsigned long v = static_cast<unsigned long>((k + 1) * (al + k + 1) * (be + k + 1));
            mpz_mul_ui(hd.get_mpz_t(), hd.get_mpz_t(), v);
            mpz_mul_ui(hn.get_mpz_t(), hn.get_mpz_t(), u);
            mpz_sub(hn.get_mpz_t(), hd.get_mpz_t(), hn.get_mpz_t());
        }
        if (hn == 0) return false;

        // a = (-1)^(g+n-nu+kmin) (2p+1) * Delta * [g!/((g-n)!(g-nu)!(g-p)!)]
        //     * (n+m)! (nu+mu)! (p-M)! * hn / (hd * first-term denominator),
        // Delta = (n+nu-p)! (n-nu+p)! (nu-n+p)! / (n+nu+p+1)!, 2g = n+nu+p.
        // The sign collects (-1)^(m+mu) of the normalisation, (-1)^g of the
        // symbol with zero orders and (-1)^(n-nu+m+mu) of the other one.
        const long g = (static_cast<long>(n) + nu + p) / 2;
        num = hn;
        Mul(num, F(ga));
        Mul(num, F(n - nu + p));
        Mul(num, F(nu - n + p));
        Mul(num, F(g));
        Mul(num, F(n + m));
        Mul(num, F(nu + mu));
        Mul(num, F(p - M));
        mpz_mul_ui(num.get_mpz_t(), num.get_mpz_t(), static_cast<unsigned long>(2 * p + 1));
        if ((g + n - nu + kmin) % 2 != 0) mpz_neg(num.get_mpz_t(), num.get_mpz_t());

        den = hd;
        Mul(den, F(static_cast<long>(n) + nu + p + 1));
        Mul(den, F(g - n));
        Mul(den, F(g - nu));
        Mul(den, F(g - p));
        Mul(den, F(kmin));
        Mul(den, F(al + kmin));
        Mul(den, F(be + kmin));
        Mul(den, F(ga - kmin));
        Mul(den, F(de - kmin));
        Mul(den, F(ep - kmin));
        return true;
    }

    mpz_class num, den;

    static void CheckRange(int n, int nu) {
        if (n > ExactGauntMaxDegree || nu > ExactGauntMaxDegree)
            throw std::invalid_argument("exact Gaunt coefficient: degree above " + std::to_string(ExactGauntMaxDegree) +
                                        " (n = " + std::to_string(n) + ", nu = " + std::to_string(nu) + ")");
    }

private:
    const mpz_class& F(long k) const { return f_(static_cast<int>(k)); }
    static void Mul(mpz_class& x, const mpz_class& y) { mpz_mul(x.get_mpz_t(), x.get_mpz_t(), y.get_mpz_t()); }

    const FactorialTable& f_;
    mpz_class hn, hd;
};

mpq_class Reduced(const mpz_class& num, const mpz_class& den) {
    mpq_class value(num, den);
    value.canonicalize();
    return value;
}

}  // namespace

mpq_class ExactGaunt(int m, int n, int mu, int nu, int p) {
    Evaluator e;
    if (!e.Evaluate(m, n, mu, nu, p)) return 0;
    return Reduced(e.num, e.den);
}

std::vector<mpq_class> ExactGauntGroup(int m, int n, int mu, int nu, int lastQ) {
    Evaluator e;
    e.CheckRange(n, nu);
    std::vector<mpq_class> values;
    for (long q = 0; q <= lastQ; ++q)
        values.push_back(e.Evaluate(m, n, mu, nu, static_cast<long>(n) + nu - 2 * q) ? Reduced(e.num, e.den) : 0);
    return values;
}

std::vector<long double> ExactGauntGroupRounded(int m, int n, int mu, int nu, int lastQ) {
    Evaluator e;
    e.CheckRange(n, nu);
    std::vector<long double> values;
    for (long q = 0; q <= lastQ; ++q)
        values.push_back(e.Evaluate(m, n, mu, nu, static_cast<long>(n) + nu - 2 * q) ? RoundToLongDouble(e.num, e.den)
                                                                                     : 0.0L);
    return values;
}

}  // namespace gaunt::exact
