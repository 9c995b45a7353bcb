#pragma once
// Exact values of Xu's second coefficient b(M,n,mu,nu,p) and its rational
// companion bhat = sqrt{[(p+1)^2-(n-nu)^2][(n+nu+1)^2-(p+1)^2]} b, computed
// from the definition through squared Wigner 3j symbols, independently of the
// evaluator:
//   b = (-1)^(M+mu) (2p+3) sqrt[(n+M)!(nu+mu)!(p+1-M-mu)!/((n-M)!(nu-mu)!(p+1+M+mu)!)]
//       (n nu p; 0 0 0) (n nu p+1; M mu -M-mu).
// b is irrational in general: it is given as its sign and its exact square.
// Degrees up to ExactGauntMaxDegree; zero wherever a 3j symbol vanishes.
#include <gmpxx.h>

namespace gaunt::exact {

// A Wigner 3j symbol as sign * sqrt(square), square >= 0 exact.
struct SignedSquare {
    int sign;  // -1, 0 or +1
    mpq_class square;
};
SignedSquare ExactThreeJ(int j1, int j2, int j3, int m1, int m2, int m3);

SignedSquare ExactB(int M, int n, int mu, int nu, int p);
// bhat, exactly; throws std::logic_error should bhat^2 not be a rational square.
mpq_class ExactBHat(int M, int n, int mu, int nu, int p);

}  // namespace gaunt::exact
