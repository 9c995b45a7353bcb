#include "factor_tables.h"

#include <gmpxx.h>

namespace correctly_rounded::detail {

namespace {

// num/den > 0 truncated to 128 bits: with 2^e <= num/den < 2^(e+1), the
// significand floor(num 2^(127-e) / den) lies in [2^127, 2^128) and falls
// short of the exact scaled quotient by less than 1, that is by a relative
// amount below 2^-127.
WideReal TruncatedQuotient(const mpz_class& num, const mpz_class& den) {
    long e = static_cast<long>(mpz_sizeinbase(num.get_mpz_t(), 2)) -
             static_cast<long>(mpz_sizeinbase(den.get_mpz_t(), 2));
    // Now 2^(e-1) < num/den < 2^(e+1); one comparison fixes e.
    mpz_class scaledNum = num, scaledDen = den;
    if (e >= 0) scaledDen <<= static_cast<mp_bitcnt_t>(e);
    else scaledNum <<= static_cast<mp_bitcnt_t>(-e);
    if (scaledNum < scaledDen) --e;

    const long shift = 127 - e;
    scaledNum = num;
    scaledDen = den;
    if (shift >= 0) scaledNum <<= static_cast<mp_bitcnt_t>(shift);
    else scaledDen <<= static_cast<mp_bitcnt_t>(-shift);
    mpz_class quotient;
    mpz_tdiv_q(quotient.get_mpz_t(), scaledNum.get_mpz_t(), scaledDen.get_mpz_t());

    std::uint64_t limbs[2] = {0, 0};
    std::size_t count = 0;
    mpz_export(limbs, &count, -1, sizeof limbs[0], 0, 0, quotient.get_mpz_t());
    return {(static_cast<UInt128>(limbs[1]) << 64) | limbs[0], static_cast<std::int32_t>(e - 127)};
}

}  // namespace

FactorTables::FactorTables() {
    const mpz_class one = 1;
    mpz_class factorial = 1;  // k!
    for (int k = 0; k <= 4 * MaxDegree; ++k) {
        factorial_.push_back(TruncatedQuotient(factorial, one));
        if (k <= 2 * MaxDegree) reciprocal_.push_back(TruncatedQuotient(one, factorial));
        factorial *= static_cast<unsigned long>(k + 1);
    }
    mpz_class doubleOverSingle = 1;  // (2k)!/k!, and (2k+2)!/(k+1)! = (2k)!/k! * 2(2k+1)
    for (int k = 0; k <= 2 * MaxDegree; ++k) {
        if (k <= MaxDegree) doubleOverSingle_.push_back(TruncatedQuotient(doubleOverSingle, one));
        const mpz_class oddDouble = doubleOverSingle * static_cast<unsigned long>(2 * k + 1);  // (2k+1)!/k!
        singleOverOddDouble_.push_back(TruncatedQuotient(one, oddDouble));
        doubleOverSingle *= static_cast<unsigned long>(2 * (2 * k + 1));
    }
}

const FactorTables& FactorTables::Shared() {
    static const FactorTables tables;
    return tables;
}

}  // namespace correctly_rounded::detail
