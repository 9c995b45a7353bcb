#pragma once
// The index-only parts alpha_q and beta_q of one pair (index_parts.h) for
// the certified path: each held exactly as a signed quotient of integers
// and factorials, built once, and turned into a ball at any precision.
// Racah's alternating sum is summed exactly in integers (Horner's scheme,
// as the exact reference does) but never reduced to lowest terms: the
// factorials enter as balls, which spares the greatest common divisors
// that make exact rationals slow at high orders.
#include <gmpxx.h>

#include <vector>

#include <arb.h>

namespace gaunt::translation::detail {

// sign * small * hn/hd * prod numerators! / prod denominators! / smallDen.
struct ExactIndexPart {
    bool zero = true;
    int sign = 1;
    long long small = 1, smallDen = 1;
    mpz_class hn = 0, hd = 1;
    std::vector<int> numerators, denominators;
};

struct ExactIndexParts {
    std::vector<ExactIndexPart> alpha;  // q = 0..qA
    std::vector<ExactIndexPart> beta;   // q = 1..qB
    int largestFactorial = 0;
};

ExactIndexParts BuildIndexParts(int m, int n, int mu, int nu);

// a(m,n,mu,nu,p) and bhat(M,n,mu,nu,p) in the same form (exposed for tests).
ExactIndexPart GauntPart(int m, int n, int mu, int nu, int p);
ExactIndexPart BHatPart(int M, int n, int mu, int nu, int p);

// 0!, 1!, ... as balls at one precision.
class FactorialBalls {
public:
    FactorialBalls(int largest, long prec);
    ~FactorialBalls();
    FactorialBalls(const FactorialBalls&) = delete;
    FactorialBalls& operator=(const FactorialBalls&) = delete;
    arb_srcptr operator()(int k) const { return values_ + k; }

private:
    arb_ptr values_;
    int count_;
};

// The part as a ball at `prec` bits; false (x = 0) for an exact zero.
bool SetIndexPart(arb_t x, const ExactIndexPart& part, const FactorialBalls& f, long prec);

}  // namespace gaunt::translation::detail
