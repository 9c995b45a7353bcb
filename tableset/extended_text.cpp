#include <gaunt/tableset/extended_text.h>

#include <gmpxx.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gaunt/exact/rational_rounding.h>

namespace gaunt::tableset {
namespace {

using u64 = std::uint64_t;
using u128 = unsigned __int128;

// ---- the value's fields ----

struct Fields {
    bool negative;
    int biasedExponent;  // 15 bits; 0 for zeros and subnormals
    u64 significand;     // with the explicit integer bit 63
};

Fields Split(long double value) {
    unsigned char bytes[10];
    std::memcpy(bytes, &value, sizeof bytes);
    u64 significand = 0;
    std::memcpy(&significand, bytes, 8);
    const unsigned signAndExponent = bytes[8] | (unsigned{bytes[9]} << 8);
    return {(signAndExponent & 0x8000u) != 0, static_cast<int>(signAndExponent & 0x7FFFu), significand};
}

// ---- layout ----

// "d.ddde+XX" from the significant digits and the decimal exponent of the
// first digit.
std::size_t Layout(bool negative, const char* digits, std::size_t count, long exponent, char* out) {
    char* p = out;
    if (negative) *p++ = '-';
    *p++ = digits[0];
    if (count > 1) {
        *p++ = '.';
        std::memcpy(p, digits + 1, count - 1);
        p += count - 1;
    }
    *p++ = 'e';
    *p++ = exponent < 0 ? '-' : '+';
    unsigned long magnitude = static_cast<unsigned long>(exponent < 0 ? -exponent : exponent);
    char reversed[8];
    int length = 0;
    do {
        reversed[length++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (length < 2) reversed[length++] = '0';
    while (length > 0) *p++ = reversed[--length];
    return static_cast<std::size_t>(p - out);
}

// Zeros, infinities and NaNs, as printf writes them; 0 for any other value.
std::size_t SpecialText(const Fields& x, char* out) {
    const char* text = nullptr;
    if (x.biasedExponent == 0x7FFF)
        text = (x.significand << 1) == 0 ? (x.negative ? "-inf" : "inf") : (x.negative ? "-nan" : "nan");
    else if (x.biasedExponent == 0 && x.significand == 0)
        text = x.negative ? "-0e+00" : "0e+00";
    else if (x.biasedExponent != 0 && (x.significand >> 63) == 0)
        text = "nan";  // an unnormal: no value of the arithmetic
    if (text == nullptr) return 0;
    const std::size_t length = std::strlen(text);
    std::memcpy(out, text, length);
    return length;
}

// ---- exact path ----

mpz_class Power10(unsigned long k) {
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, k);
    return power;
}

// 10^t as a rational, t of either sign.
mpq_class Scale10(long t) {
    return t >= 0 ? mpq_class(Power10(static_cast<unsigned long>(t)))
                  : mpq_class(1, Power10(static_cast<unsigned long>(-t)));
}

mpz_class Floor(const mpq_class& q) {
    mpz_class result;
    mpz_fdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return result;
}

mpz_class Ceil(const mpq_class& q) {
    mpz_class result;
    mpz_cdiv_q(result.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
    return result;
}

std::size_t ExactText(long double value, char* out) {
    const Fields x = Split(value);
    if (const std::size_t length = SpecialText(x, out)) return length;
    const long double magnitude = std::fabs(value);
    const mpq_class v = exact::ExactRational(magnitude);
    const mpq_class below = exact::ExactRational(std::nextafter(magnitude, 0.0L));
    const long double next = std::nextafter(magnitude, HUGE_VALL);
    // Every decimal strictly between the midpoints to the neighbours reads
    // back as the value; one on a midpoint does when the significand is
    // even (ties to even). Beyond the largest value, the upper gap is as
    // wide as the lower one: from there on strtold gives infinity.
    const mpq_class low = (below + v) / 2;
    const mpq_class high =
        std::isinf(next) ? mpq_class(v + (v - below) / 2) : mpq_class((v + exact::ExactRational(next)) / 2);
    const bool inclusive = (x.significand & 1) == 0;

    // The first decimal exponent t with 10^t <= high.
    long t = static_cast<long>(std::floor(std::log10(magnitude)));
    while (Scale10(t + 1) <= high) ++t;
    while (Scale10(t) > high) --t;
    // The coarsest grid 10^t with a multiple inside the interval gives the
    // fewest digits; each finer grid has one as well.
    for (;; --t) {
        const mpq_class scale = Scale10(t);
        const mpq_class a = low / scale, b = high / scale;
        mpz_class lowest = Ceil(a), highest = Floor(b);
        if (!inclusive && a == mpq_class(lowest)) ++lowest;
        if (!inclusive && b == mpq_class(highest)) --highest;
        if (lowest > highest) continue;
        // Of those multiples the nearest to the value, ties to even.
        const mpq_class scaled = v / scale;
        mpz_class digits = Floor(scaled);
        const mpq_class rest = scaled - mpq_class(digits);
        const int half = cmp(rest, mpq_class(1, 2));
        if (half > 0 || (half == 0 && mpz_odd_p(digits.get_mpz_t()))) ++digits;
        if (digits < lowest) digits = lowest;
        if (digits > highest) digits = highest;
        const std::string text = digits.get_str();
        return Layout(x.negative, text.data(), text.size(), t + static_cast<long>(text.size()) - 1, out);
    }
}

// ---- fast path ----

// Fractional bits of the fixed-point values: the scaled value stays below
// 2^75 (at most 2e22, see below), so 52 more bits fit into 127.
constexpr int FractionBits = 52;
// Bound on the error of the fixed-point values, in units of their last
// bit, with room to spare: the scaled value is short of the true one by
// less than 3 units, the half gaps by less than 1.01 (see FastText).
constexpr u128 Margin = 8;

// 10^j as c * 2^e with 2^127 <= c < 2^128, c truncated.
struct Power {
    u128 c;
    int e;
};

constexpr int LowestPower = -321;
constexpr int HighestPower = 362;

u128 ToU128(const mpz_class& value) {
    u64 words[2] = {0, 0};
    mpz_export(words, nullptr, -1, sizeof(u64), 0, 0, value.get_mpz_t());
    return (u128{words[1]} << 64) | words[0];
}

const std::vector<Power>& Powers() {
    static const std::vector<Power> table = [] {
        std::vector<Power> powers;
        for (int j = LowestPower; j <= HighestPower; ++j) {
            if (j >= 0) {
                const mpz_class power = Power10(static_cast<unsigned long>(j));
                const long bits = static_cast<long>(mpz_sizeinbase(power.get_mpz_t(), 2));
                const mpz_class c = bits <= 128 ? mpz_class(power << static_cast<mp_bitcnt_t>(128 - bits))
                                                : mpz_class(power >> static_cast<mp_bitcnt_t>(bits - 128));
                powers.push_back({ToU128(c), static_cast<int>(bits - 128)});
            } else {
                const mpz_class power = Power10(static_cast<unsigned long>(-j));
                const long bits = static_cast<long>(mpz_sizeinbase(power.get_mpz_t(), 2));
                mpz_class numerator = 1;
                numerator <<= static_cast<mp_bitcnt_t>(127 + bits);
                const mpz_class c = numerator / power;  // truncated
                powers.push_back({ToU128(c), static_cast<int>(-(127 + bits))});
            }
        }
        return powers;
    }();
    return table;
}

// (hi 2^64 + lo) / divisor with hi < divisor: one division instruction.
inline u64 Divide(u64 hi, u64 lo, u64 divisor, u64& remainder) {
    u64 quotient;
    asm("divq %4" : "=a"(quotient), "=d"(remainder) : "a"(lo), "d"(hi), "rm"(divisor) : "cc");
    return quotient;
}

inline u128 DivideBy10(u128 value, u64& digit) {
    const u64 hi = static_cast<u64>(value >> 64);
    const u64 quotientHi = hi / 10;
    const u64 quotientLo = Divide(hi % 10, static_cast<u64>(value), 10, digit);
    return (u128{quotientHi} << 64) | quotientLo;
}

std::size_t DecimalDigits(u128 value, char* out) {
    char reversed[48];
    int length = 0;
    u64 low = static_cast<u64>(value);
    if ((value >> 64) != 0) {
        // Below 10^19 * 2^64, so one division splits off the last 19 digits.
        u64 rest = 0;
        u64 high = Divide(static_cast<u64>(value >> 64), low, 10'000'000'000'000'000'000ull, rest);
        for (int i = 0; i < 19; ++i) {
            reversed[length++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
        low = high;
    }
    do {
        reversed[length++] = static_cast<char>('0' + low % 10);
        low /= 10;
    } while (low > 0);
    for (int i = 0; i < length; ++i) out[i] = reversed[length - 1 - i];
    return static_cast<std::size_t>(length);
}

// (hi:mid:lo) >> shift for 1 <= shift < 128, when the result fits 128 bits.
inline u128 ShiftRight192(u64 hi, u64 mid, u64 lo, int shift) {
    const u128 top = (u128{hi} << 64) | mid;
    if (shift >= 64) return top >> (shift - 64);
    return (top << (64 - shift)) | (lo >> shift);
}

// Whether a multiple of the grid 10^t lies within Margin of the fixed-point
// value whose integer part leaves `remainder` when divided by 10^t.
inline bool NearGrid(u128 remainder, u128 fraction, u128 power) {
    const u128 distance = (remainder << FractionBits) + fraction;
    const u128 grid = power << FractionBits;
    return distance < Margin || distance > grid - Margin;
}

// The fast path for normal values; false when the decision is not certain.
bool FastText(const Fields& x, char* out, std::size_t& length) {
    // value = significand * 2^e2, with significand in [2^63, 2^64).
    const int e2 = x.biasedExponent - 16383 - 63;
    // floor(log10(value)) or one less: log10(2) * 2^32 is 1292913986.68.
    const long e10 = static_cast<long>((std::int64_t{x.biasedExponent - 16383} * 1292913986) >> 32);
    if (e10 < -340 || e10 > 340) return false;

    // Scale by 10^-k so that the value lies in [1e20, 2e22): at least
    // 1e20 keeps the half gap above 2 units of the finest grid; the
    // estimate of e10 may be one too small, hence 2e22 (below 2^75).
    long k = e10 - 20;
    u128 X = 0, halfGap = 0, lowerHalfGap = 0;
    for (int attempt = 0;; ++attempt) {
        const Power& power = Powers()[static_cast<std::size_t>(-k - LowestPower)];
        const int shift = -(e2 + power.e + FractionBits);
        if (shift < 63 || shift > 100) return false;
        const u128 productLo = u128{x.significand} * static_cast<u64>(power.c);
        const u128 productHi = u128{x.significand} * static_cast<u64>(power.c >> 64);
        const u128 middle = (productLo >> 64) + static_cast<u64>(productHi);
        const u64 hi = static_cast<u64>(productHi >> 64) + static_cast<u64>(middle >> 64);
        X = ShiftRight192(hi, static_cast<u64>(middle), static_cast<u64>(productLo), shift);
        // Errors: the product of the significand with the truncated power
        // falls short of the true one by less than 2^64 units of the
        // product, that is by less than 2^(64 - shift) <= 2 units after the
        // shift, which itself truncates by less than 1. The half gap
        // 2^(e2-1) scaled is power.c * 2^(-shift-1), short by less than
        // 1 + 2^(-shift-1).
        halfGap = power.c >> (shift + 1);
        // Just above a power of two the gap below is half as wide.
        lowerHalfGap = (x.significand == (u64{1} << 63) && x.biasedExponent > 1) ? power.c >> (shift + 2) : halfGap;
        const u128 lowestScaled = u128{10'000'000'000'000'000'000ull} * 10;  // 1e20
        if ((X >> FractionBits) >= lowestScaled) break;
        if (attempt > 0) return false;
        --k;
    }

    const u128 fractionMask = (u128{1} << FractionBits) - 1;
    const u128 L = X - lowerHalfGap, U = X + halfGap;
    const u128 fractionL = L & fractionMask, fractionU = U & fractionMask, fractionX = X & fractionMask;

    // Grid 10^t: the integer parts divided by 10^t and their remainders.
    struct Level {
        int t;
        u128 power, IL, IU, IX, restX;
    };
    Level level{0, 1, L >> FractionBits, U >> FractionBits, X >> FractionBits, 0};
    u128 restL = 0, restU = 0;
    if (NearGrid(restL, fractionL, 1) || NearGrid(restU, fractionU, 1)) return false;
    if (level.IL + 1 > level.IU) return false;  // none on the finest grid: cannot be

    Level admissible = level;
    for (;;) {
        u64 digitL, digitU, digitX;
        level.IL = DivideBy10(level.IL, digitL);
        level.IU = DivideBy10(level.IU, digitU);
        level.IX = DivideBy10(level.IX, digitX);
        restL += level.power * digitL;
        restU += level.power * digitU;
        level.restX += level.power * digitX;
        level.power *= 10;
        ++level.t;
        // U stays below 2^127, far below 10^23 * 2^52: no multiple of 10^23
        // can lie in the interval.
        if (level.t >= 23) break;
        if (NearGrid(restL, fractionL, level.power) || NearGrid(restU, fractionU, level.power)) return false;
        if (level.IL + 1 > level.IU) break;
        admissible = level;
    }

    const u128 lowest = admissible.IL + 1, highest = admissible.IU;
    u128 digits = lowest;
    if (lowest != highest) {
        const u128 rest = (admissible.restX << FractionBits) + fractionX;
        const u128 half = admissible.power << (FractionBits - 1);
        if ((rest > half ? rest - half : half - rest) < Margin) return false;
        digits = rest > half ? admissible.IX + 1 : admissible.IX;
        if (digits < lowest) digits = lowest;
        if (digits > highest) digits = highest;
    }
    char text[48];
    const std::size_t count = DecimalDigits(digits, text);
    length = Layout(x.negative, text, count, admissible.t + k + static_cast<long>(count) - 1, out);
    return true;
}

}  // namespace

std::size_t WriteShortestText(long double value, char* out) {
    const Fields x = Split(value);
    if (const std::size_t length = SpecialText(x, out)) return length;
    std::size_t length = 0;
    if (x.biasedExponent != 0 && FastText(x, out, length)) return length;
    return ExactText(value, out);
}

std::string ShortestText(long double value) {
    char text[ShortestTextCapacity];
    return std::string(text, WriteShortestText(value, text));
}

std::string ShortestTextExact(long double value) {
    char text[ShortestTextCapacity];
    return std::string(text, ExactText(value, text));
}

}  // namespace gaunt::tableset
