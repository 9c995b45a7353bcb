#include "racah_sum.h"

#include <bit>

namespace gaunt::correctly_rounded::detail {

// Steps j = k+r-1 .. k taken together. With Z_j the sum from j on and
// B_j = prod_{i=j..kmax-1} v_i, the step Z_j = v_j B_(j+1) - u_j Z_(j+1),
// B_j = v_j B_(j+1) applied r times from (B, Z) = (B_(k+r), Z_(k+r)) gives
//   Z_k = alpha B + beta Z,  B_k = gamma B
// with integers alpha, beta, gamma that are sums of monomials of
// prod (u_i + v_i) over the r steps (beta = (-1)^r prod u_i, gamma = prod v_i,
// alpha the rest), so |alpha| + |beta| and gamma are at most that product,
// `bound`. A group takes steps while bound < 2^63, so all three, and every
// intermediate of their recursion, are exact in 64-bit signed integers.
struct RacahSum::Group {
    std::int64_t alpha = 0, beta = 1, gamma = 1;
    std::uint64_t bound = 1;
};

RacahSum::Group RacahSum::NextGroup(const RacahRange& r, int& j) const {
    Group g;
    // The six factors of u_j and v_j, kept in registers and stepped with j;
    // each lies in [1, 2 MaxDegree], so u, v < 2^33.
    std::uint64_t a = static_cast<std::uint64_t>(r.ga - j), b = static_cast<std::uint64_t>(r.de - j),
                  c = static_cast<std::uint64_t>(r.ep - j);
    std::uint64_t d = static_cast<std::uint64_t>(j + 1), e = static_cast<std::uint64_t>(r.al + j + 1),
                  f = static_cast<std::uint64_t>(r.be + j + 1);
    int step = j;
    const int last = r.kmin;
    for (; step >= last; --step, ++a, ++b, ++c, --d, --e, --f) {
        const std::uint64_t u = a * b * c, v = d * e * f;
        std::uint64_t next = 0;  // the first step of a group always fits
        if (__builtin_mul_overflow(g.bound, u + v, &next) || next >> 63 != 0) break;
        const auto su = static_cast<std::int64_t>(u), sv = static_cast<std::int64_t>(v);
        g.alpha = sv * g.gamma - su * g.alpha;
        g.gamma = sv * g.gamma;
        g.beta = -su * g.beta;
        g.bound = next;
    }
    j = step;
    return g;
}

void RacahSum::Evaluate(const RacahRange& r) {
    int j = r.kmax - 1;
    // From Z_kmax = B_kmax = 1.
    const Group first = NextGroup(r, j);
    const std::int64_t z = first.alpha + first.beta;  // |z| < bound < 2^63
    negative_ = z < 0;
    if (j < r.kmin) {
        wide_ = false;
        small_ = negative_ ? 0 - static_cast<std::uint64_t>(z) : static_cast<std::uint64_t>(z);
        return;
    }

    wide_ = true;
    limbs_ = 1;
    if (z_.size() < 4) {
        z_.resize(4);
        b_.resize(4);
    }
    z_[0] = static_cast<std::uint64_t>(z);
    b_[0] = static_cast<std::uint64_t>(first.gamma);
    // |Z| and B stay below 2^bits: bits adds the widths of the groups' bounds.
    std::size_t bits = static_cast<std::size_t>(std::bit_width(first.bound));
    while (j >= r.kmin) {
        const Group g = NextGroup(r, j);
        bits += static_cast<std::size_t>(std::bit_width(g.bound));
        // Two's complement needs bits + 1 <= 64 limbs.
        const std::size_t needed = bits / 64 + 1;
        if (needed > limbs_) {
            if (z_.size() < needed) {
                z_.resize(2 * needed);
                b_.resize(2 * needed);
            }
            const std::uint64_t sign = (z_[limbs_ - 1] >> 63) != 0 ? ~std::uint64_t{0} : 0;
            for (std::size_t i = limbs_; i < needed; ++i) {
                z_[i] = sign;
                b_[i] = 0;
            }
            limbs_ = needed;
        }
        Apply(g, j >= r.kmin);
    }

    negative_ = (z_[limbs_ - 1] >> 63) != 0;
    if (negative_) {  // magnitude = ~Z + 1
        unsigned carry = 1;
        for (std::size_t i = 0; i < limbs_; ++i) {
            const std::uint64_t w = ~z_[i] + carry;
            carry = carry != 0 && w == 0 ? 1 : 0;
            z_[i] = w;
        }
    }
    while (limbs_ > 1 && z_[limbs_ - 1] == 0) --limbs_;
    if (limbs_ == 1) {
        wide_ = false;
        small_ = z_[0];
    }
}

// Z := alpha B + beta Z and, when asked, B := gamma B, modulo 2^(64 limbs_).
// The exact results fit the width (see Evaluate), so the residues are their
// two's complement representations. With T1 = |alpha| B and T2 = |beta| Z
// (both taken modulo the width), Z = s (T1 + t T2) where s is the sign of
// alpha and t the product of the signs; subtraction and negation are done as
// addition of the complement plus one, in the same pass.
void RacahSum::Apply(const Group& g, bool updateB) {
    const std::uint64_t a = g.alpha < 0 ? 0 - static_cast<std::uint64_t>(g.alpha) : static_cast<std::uint64_t>(g.alpha);
    const std::uint64_t b = g.beta < 0 ? 0 - static_cast<std::uint64_t>(g.beta) : static_cast<std::uint64_t>(g.beta);
    const auto c = static_cast<std::uint64_t>(g.gamma);
    const std::uint64_t flipT2 = (g.alpha < 0) != (g.beta < 0) ? ~std::uint64_t{0} : 0;
    const std::uint64_t flipAll = g.alpha < 0 ? ~std::uint64_t{0} : 0;

    // Carries of the products stay below 2^64 (x y + c < 2^128 for words x, y, c).
    // Local copies: stores through the words could otherwise alias limbs_.
    std::uint64_t* const z = z_.data();
    std::uint64_t* const bWords = b_.data();
    const std::size_t limbs = limbs_;
    std::uint64_t carry1 = 0, carry2 = 0;
    std::uint64_t sumCarry = flipT2 != 0 ? 1 : 0;
    std::uint64_t negCarry = flipAll != 0 ? 1 : 0;
    for (std::size_t i = 0; i < limbs; ++i) {
        const UInt128 p1 = static_cast<UInt128>(a) * bWords[i] + carry1;
        const UInt128 p2 = static_cast<UInt128>(b) * z[i] + carry2;
        carry1 = static_cast<std::uint64_t>(p1 >> 64);
        carry2 = static_cast<std::uint64_t>(p2 >> 64);
        std::uint64_t sum = 0, word = 0;
        const bool carryA =
            __builtin_add_overflow(static_cast<std::uint64_t>(p1), static_cast<std::uint64_t>(p2) ^ flipT2, &sum);
        const bool carryB = __builtin_add_overflow(sum, sumCarry, &sum);
        sumCarry = static_cast<std::uint64_t>(carryA) | static_cast<std::uint64_t>(carryB);
        negCarry = static_cast<std::uint64_t>(__builtin_add_overflow(sum ^ flipAll, negCarry, &word));
        z[i] = word;
    }
    if (!updateB) return;
    std::uint64_t carryB = 0;
    for (std::size_t i = 0; i < limbs; ++i) {
        const UInt128 p3 = static_cast<UInt128>(c) * bWords[i] + carryB;
        carryB = static_cast<std::uint64_t>(p3 >> 64);
        bWords[i] = static_cast<std::uint64_t>(p3);
    }
}

WideReal RacahSum::Magnitude() const {
    if (!wide_) return FromInteger(small_);
    const std::size_t t = limbs_ - 1;  // z_[t] != 0, t >= 1
    const UInt128 top = (static_cast<UInt128>(z_[t]) << 64) | z_[t - 1];
    const int shift = __builtin_clzll(z_[t]);
    if (t == 1) return {top << shift, -shift};
    const std::uint64_t below = shift == 0 ? 0 : z_[t - 2] >> (64 - shift);
    return {(top << shift) | below, static_cast<std::int32_t>(64 * (t - 1)) - shift};
}

mpz_class RacahSum::ExactMagnitude() const {
    mpz_class value;
    if (!wide_) {
        mpz_import(value.get_mpz_t(), 1, -1, sizeof small_, 0, 0, &small_);
    } else {
        mpz_import(value.get_mpz_t(), limbs_, -1, sizeof z_[0], 0, 0, z_.data());
    }
    return value;
}

}  // namespace gaunt::correctly_rounded::detail
