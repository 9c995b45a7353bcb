#pragma once
// The index-only parts of the coefficients,
//   A_mn^{mu nu} = e^{is phi} sum_{q=0..qA} alpha_q z_p(kd) P_p^s(cos theta),
//   B_mn^{mu nu} = i e^{is phi} sum_{q=1..qB} beta_q z_(p+1)(kd) P_(p+1)^s(cos theta),
// p = n+nu-2q, s = mu-m, with the real
//   alpha_q = (-1)^(m+n+q) (2n+1)/[2n(n+1)] [n(n+1)+nu(nu+1)-p(p+1)] a(-m,n,mu,nu,p),
//   beta_q  = (-1)^(m+n+q+1) (2n+1)/[2n(n+1)] bhat(-m,n,mu,nu,p)
// (i^(n+p-nu) = (-1)^(n+q) folded in), and the symmetries that let one
// element's sums serve up to three others.
#include <vector>

#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/translation/translation.h>

namespace gaunt::translation::detail {

// alpha_0..alpha_qA and beta_1..beta_qB of the element (m, n, mu, nu).
void IndexParts(correctly_rounded::FamilyWriter& families, int m, int n, int mu, int nu,
                std::vector<long double>& alpha, std::vector<long double>& beta);

// k! for k <= 2 maxDegree, in the extended type (428! ~ 1e940 fits).
class Factorials {
public:
    explicit Factorials(int maxDegree);
    long double operator()(int k) const { return values_[static_cast<std::size_t>(k)]; }

private:
    std::vector<long double> values_;
};

// The canonical elements: n <= nu and s = mu - m >= 0. Every element is one
// of them or one of their images
//   mirror (-m, n, -mu, nu):  A = (-1)^s K e^{-is phi} S_A,  B = -(-1)^s K i e^{-is phi} S_B,
//   swap   (-mu, nu, -m, n):  A = rho e^{is phi} S_A,         B = -rho i e^{is phi} S_B,
//   both   (mu, nu, m, n):    A = (-1)^s K rho e^{-is phi} S_A, B = (-1)^s K rho i e^{-is phi} S_B,
// with S_A, S_B the canonical element's two sums over q,
// K = (n+m)!(nu-mu)!/((n-m)!(nu+mu)!) and
// rho = (-1)^(m+n+mu+nu) (2nu+1) n(n+1)/((2n+1) nu(nu+1)).
// They follow from a(-m,n,-mu,nu,p) = (n-m)!(nu-mu)!(p+m+mu)!/((n+m)!(nu+mu)!(p-m-mu)!) a(m,n,mu,nu,p)
// (bhat the same with p+1 and the opposite sign), whose p-dependent factor
// cancels that of P_p^-s, and from a and bhat under the exchange of (m, n)
// with (mu, nu) (bhat changes sign).
template <class Visit>
void ForEachCanonical(int N, Visit visit) {
    for (int n = 1; n <= N; ++n)
        for (int nu = n; nu <= N; ++nu)
            for (int m = -n; m <= n; ++m)
                for (int mu = m < -nu ? -nu : m; mu <= nu; ++mu) visit(m, n, mu, nu);
}

}  // namespace gaunt::translation::detail

namespace gaunt::translation::detail {

// E_{mu nu}/E_mn of the published form, E_mn = i^n (2n+1) (n-m)!/(n+m)!.
Complex XuFactor(const Factorials& f, int m, int n, int mu, int nu);

}  // namespace gaunt::translation::detail
