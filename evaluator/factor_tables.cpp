#include "factor_tables.h"

#include <gmpxx.h>

namespace gaunt::correctly_rounded::detail {

namespace {

// The low 128 bits of a non-negative integer (here always below 2^128).
UInt128 Low128(const mpz_class& x) {
    std::uint64_t limbs[2] = {0, 0};
    std::size_t count = 0;
    mpz_export(limbs, &count, -1, sizeof limbs[0], 0, 0, x.get_mpz_t());
    return (static_cast<UInt128>(limbs[1]) << 64) | limbs[0];
}

// The 128 leading bits of x > 0: with 2^e <= x < 2^(e+1), the significand
// floor(x 2^(127-e)) lies in [2^127, 2^128) and falls short of the exact
// scaled value by less than 1, that is by a relative amount below 2^-127.
// Only the leading limbs are touched, so the cost does not grow with x.
WideReal TruncatedInteger(const mpz_class& x) {
    const long e = static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 2)) - 1;
    mpz_class significand;
    if (e >= 127)
        mpz_tdiv_q_2exp(significand.get_mpz_t(), x.get_mpz_t(), static_cast<mp_bitcnt_t>(e - 127));
    else
        mpz_mul_2exp(significand.get_mpz_t(), x.get_mpz_t(), static_cast<mp_bitcnt_t>(127 - e));
    return {Low128(significand), static_cast<std::int32_t>(e - 127)};
}

// 1/x for x > 0 truncated to 128 bits. With 2^e <= x < 2^(e+1): a power of
// two x = 2^e gives 2^-e exactly; otherwise 2^-(e+1) < 1/x < 2^-e and the
// significand floor(2^(e+128) / x) lies in [2^127, 2^128), short of the exact
// scaled value by less than 1, a relative amount below 2^-127. The quotient
// has two limbs, so the division costs about two passes over x.
WideReal TruncatedReciprocal(const mpz_class& x) {
    const long e = static_cast<long>(mpz_sizeinbase(x.get_mpz_t(), 2)) - 1;
    if (mpz_scan1(x.get_mpz_t(), 0) == static_cast<mp_bitcnt_t>(e))
        return {static_cast<UInt128>(1) << 127, static_cast<std::int32_t>(-e - 127)};
    mpz_class power, quotient;
    mpz_setbit(power.get_mpz_t(), static_cast<mp_bitcnt_t>(e + 128));
    mpz_tdiv_q(quotient.get_mpz_t(), power.get_mpz_t(), x.get_mpz_t());
    return {Low128(quotient), static_cast<std::int32_t>(-e - 128)};
}

}  // namespace

FactorTables::FactorTables(int degreeLimit) {
    mpz_class factorial = 1;  // k!
    for (int k = 0; k <= 4 * degreeLimit; ++k) {
        factorial_.push_back(TruncatedInteger(factorial));
        if (k <= 2 * degreeLimit) reciprocal_.push_back(TruncatedReciprocal(factorial));
        factorial *= static_cast<unsigned long>(k + 1);
    }
    mpz_class doubleOverSingle = 1;  // (2k)!/k!, and (2k+2)!/(k+1)! = (2k)!/k! * 2(2k+1)
    for (int k = 0; k <= 2 * degreeLimit; ++k) {
        if (k <= degreeLimit) doubleOverSingle_.push_back(TruncatedInteger(doubleOverSingle));
        const mpz_class oddDouble = doubleOverSingle * static_cast<unsigned long>(2 * k + 1);  // (2k+1)!/k!
        singleOverOddDouble_.push_back(TruncatedReciprocal(oddDouble));
        doubleOverSingle *= static_cast<unsigned long>(2 * (2 * k + 1));
    }
}

const FactorTables& FactorTables::For(int maxDegree) {
    // The largest coefficient table has degrees up to MaxTableN = 214.
    constexpr int kSmallDegreeLimit = 256;
    static_assert(MaxTableN <= kSmallDegreeLimit && kSmallDegreeLimit <= MaxDegree);
    if (maxDegree <= kSmallDegreeLimit) {
        static const FactorTables small(kSmallDegreeLimit);
        return small;
    }
    static const FactorTables full(MaxDegree);
    return full;
}

}  // namespace gaunt::correctly_rounded::detail
