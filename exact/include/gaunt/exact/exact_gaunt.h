#pragma once
// Exact Gaunt coefficients a(m,n,mu,nu,p) as rationals, computed independently
// of the recursion (for checking tables and single values).
//
// P_n^m(x) * P_nu^mu(x) = sum_p a(m,n,mu,nu,p) * P_p^(m+mu)(x), with
// P_n^(-m) = (-1)^m (n-m)!/(n+m)! P_n^m. The value comes from the product of
// the two Wigner 3j symbols (n nu p; 0 0 0) and (n nu p; m mu -m-mu), each by
// Racah's single sum. Both symbols share the triangle coefficient and the
// square roots of the order factorials pair up with the normalisation, so the
// whole value is a quotient of integer products; no square root is taken.
#include <vector>

#include <gmpxx.h>

namespace gaunt::exact {

// Largest n and nu accepted; beyond it the factorial table (arguments up to
// 2(n+nu)+1) would grow without bound. Larger indices throw std::invalid_argument.
constexpr int ExactGauntMaxDegree = 500;

// Exact a(m,n,mu,nu,p); zero wherever the expansion has no such term: n or nu
// negative, |m| > n, |mu| > nu, n+nu-p odd, or p outside
// [max(|n-nu|, |m+mu|), n+nu].
mpq_class ExactGaunt(int m, int n, int mu, int nu, int p);

// The values of one table group (m, nu, mu) for split value n:
// element q is a(m, n, mu, nu, n+nu-2q), for q = 0 .. lastQ.
std::vector<mpq_class> ExactGauntGroup(int m, int n, int mu, int nu, int lastQ);

// The same values, each rounded correctly (to nearest, ties to even) to the
// extended type. Skips the reduction of the fractions, so it is the fast
// path for checking whole coefficient files.
std::vector<long double> ExactGauntGroupRounded(int m, int n, int mu, int nu, int lastQ);

}  // namespace gaunt::exact
