/*
 * Computes a 3j symbol by direct summation and keeps it as a sign and an exact square, so no
 * irrational root is taken. ExactB multiplies two such squares and a factorial ratio, tracking the
 * sign apart. ExactBHat scales the result by K and takes integer roots once the square proves
 * rational.
 */
#include <gaunt/exact/exact_b.h>

#include <cstdlib>
#include <stdexcept>
#include <string>

#include <gaunt/exact/exact_gaunt.h>
#include <gaunt/exact/factorial_table.h>

namespace gaunt::exact {

namespace {

const mpz_class& F(long k) { return FactorialTable::Shared()(static_cast<int>(k)); }

}  // namespace

// Racah's formula:
//   (j1 j2 j3; m1 m2 m3) = (-1)^(j1-j2-m3) sqrt(Delta prod_i (j_i+m_i)!(j_i-m_i)!)
//     sum_k (-1)^k / [k! (j3-j2+k+m1)! (j3-j1+k-m2)! (j1+j2-j3-k)! (j1-k-m1)! (j2-k+m2)!],
//   Delta = (j1+j2-j3)! (j1-j2+j3)! (-j1+j2+j3)! / (j1+j2+j3+1)!.
SignedSquare ExactThreeJ(int j1, int j2, int j3, int m1, int m2, int m3) {
    const SignedSquare zero{0, 0};
    if (m1 + m2 + m3 != 0 || std::abs(m1) > j1 || std::abs(m2) > j2 || std::abs(m3) > j3) return zero;
    if (j3 < std::abs(j1 - j2) || j3 > j1 + j2) return zero;
    mpq_class sum = 0;
    // Terms with a negative factorial argument drop out. For (1 1 0; 0 0 0), k runs over 0..2 but
    // only k = 1 passes, giving sum -1, square 2/6 = 1/3 and sign -1.
    for (long k = 0; k <= j1 + j2 - j3; ++k) {
        const long d[] = {k, j3 - j2 + k + m1, j3 - j1 + k - m2, j1 + j2 - j3 - k, j1 - k - m1, j2 - k + m2};
        bool valid = true;
        for (long x : d) valid = valid && x >= 0;
        if (!valid) continue;
        mpz_class den = 1;
        for (long x : d) den *= F(x);
        sum += mpq_class(k % 2 == 0 ? 1 : -1, 1) / mpq_class(den);
    }
    // The sum can cancel even when the checks above pass: (1 1 1; 0 0 0) gives 1 - 1.
    if (sum == 0) return zero;
    mpz_class num = F(j1 + j2 - j3) * F(j1 - j2 + j3) * F(-j1 + j2 + j3);
    for (long x : {j1 + m1, j1 - m1, j2 + m2, j2 - m2, j3 + m3, j3 - m3}) num *= F(x);
    mpq_class square(num, F(j1 + j2 + j3 + 1));
    // The constructor does not reduce, and GMP's rational arithmetic expects canonical operands.
    square.canonicalize();
    square *= sum * sum;
    const int phase = ((j1 - j2 - m3) % 2 == 0) ? 1 : -1;
    return {phase * sgn(sum), square};
}

SignedSquare ExactB(int M, int n, int mu, int nu, int p) {
    if (n > ExactGauntMaxDegree || nu > ExactGauntMaxDegree)
        throw std::invalid_argument("exact coefficient b: degree above " + std::to_string(ExactGauntMaxDegree) +
                                    " (n = " + std::to_string(n) + ", nu = " + std::to_string(nu) + ")");
    if (n < 0 || nu < 0 || p < 0 || std::abs(M) > n || std::abs(mu) > nu || std::abs(M + mu) > p + 1) return {0, 0};
    const SignedSquare zeroOrders = ExactThreeJ(n, nu, p, 0, 0, 0);
    const SignedSquare orders = ExactThreeJ(n, nu, p + 1, M, mu, -M - mu);
    if (zeroOrders.sign == 0 || orders.sign == 0) return {0, 0};
    mpq_class ratio(F(n + M) * F(nu + mu) * F(p + 1 - M - mu), F(n - M) * F(nu - mu) * F(p + 1 + M + mu));
    ratio.canonicalize();
    const int phase = ((M + mu) % 2 == 0) ? 1 : -1;
    return {phase * zeroOrders.sign * orders.sign,
            mpq_class((2 * p + 3) * (2 * p + 3)) * ratio * zeroOrders.square * orders.square};
}

mpq_class ExactBHat(int M, int n, int mu, int nu, int p) {
    const SignedSquare b = ExactB(M, n, mu, nu, p);
    if (b.sign == 0) return 0;
    // Both factors are positive, as a nonzero b implies |n-nu| <= p and p+1 <= n+nu. For
    // (1,1,0,1,0), b has sign -1 and square 1/2, K = 1 * 8, so the result is -2.
    const long K = (static_cast<long>(p + 1) * (p + 1) - static_cast<long>(n - nu) * (n - nu)) *
                   (static_cast<long>(n + nu + 1) * (n + nu + 1) - static_cast<long>(p + 1) * (p + 1));
    mpq_class square = b.square * mpq_class(K);
    square.canonicalize();
    // In lowest terms, a fraction is a rational square exactly when both parts are squares. Their
    // roots stay coprime, so the returned value is already canonical.
    if (!mpz_perfect_square_p(square.get_num_mpz_t()) || !mpz_perfect_square_p(square.get_den_mpz_t()))
        throw std::logic_error("exact coefficient bhat(" + std::to_string(M) + "," + std::to_string(n) + "," +
                               std::to_string(mu) + "," + std::to_string(nu) + "," + std::to_string(p) +
                               "): its square is no rational square");
    mpz_class num, den;
    mpz_sqrt(num.get_mpz_t(), square.get_num_mpz_t());
    mpz_sqrt(den.get_mpz_t(), square.get_den_mpz_t());
    return mpq_class(b.sign * num, den);
}

}  // namespace gaunt::exact
