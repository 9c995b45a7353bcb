/*
 * Refuses unusable arguments by throwing, and formats the values that such messages name. The
 * checks of a displacement and of one coefficient's indices first put all their arguments into a
 * prefix, then throw at the first broken rule, so one message shows both the whole call and the
 * offending value. A check that finds nothing wrong returns silently and changes nothing.
 */
#include "checks.h"

#include "direct_rows.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>

namespace gaunt::translation::detail {

// Index 0 gives "1, -1" and index 3 gives "2, -2", since the orders of a degree run upward from
// -n.
std::string WaveText(std::size_t index) {
    return std::to_string(DegreeOf(index)) + ", " + std::to_string(OrderOf(index));
}

std::string ValueText(long double v) {
    // The longest extended value takes 29 characters: a sign, 21 digits, a point and an exponent
    // such as e-4951.
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%.21Lg", v);
    return buffer;
}

void CheckDisplacement(const Displacement& d) {
    const std::string what = "translation (kd, theta, phi) = (" + ValueText(d.kd) + ", " + ValueText(d.theta) + ", " +
                             ValueText(d.phi) + "): ";
    if (!std::isfinite(d.kd) || d.kd <= 0.0L)
        throw InvalidDisplacement(what + "kd = " + ValueText(d.kd) + " is not a finite positive length");
    // A negated range rather than two outside tests, so that a NaN, which fails both comparisons,
    // is refused too. Both poles are allowed.
    if (!(d.theta >= 0.0L && d.theta <= std::numbers::pi_v<long double>))
        throw InvalidDisplacement(what + "theta = " + ValueText(d.theta) + " lies outside [0, pi]");
    if (!std::isfinite(d.phi)) throw InvalidDisplacement(what + "phi = " + ValueText(d.phi) + " is not finite");
}

void CheckIndices(int mInt, int nInt, int muInt, int nuInt) {
    // Wide arithmetic: |INT_MIN| is no int.
    const long long m = mInt, n = nInt, mu = muInt, nu = nuInt;
    const std::string what = "translation coefficient (m, n, mu, nu) = (" + std::to_string(m) + ", " +
                             std::to_string(n) + ", " + std::to_string(mu) + ", " + std::to_string(nu) + "): ";
    // The degree rules precede the order rules, which can then rely on degrees in 1..MaxOrder. If
    // both degrees are too small, only n is named.
    if (n < 1 || nu < 1)
        throw IndexOutOfRange(what + "degree " + (n < 1 ? "n = " + std::to_string(n) : "nu = " + std::to_string(nu)) +
                              " is below 1; the waves start at degree 1");
    if (n > MaxOrder || nu > MaxOrder)
        throw IndexOutOfRange(what + "degree " +
                              (n > MaxOrder ? "n = " + std::to_string(n) : "nu = " + std::to_string(nu)) +
                              " is above the largest order " + std::to_string(MaxOrder));
    if (std::llabs(m) > n)
        throw IndexOutOfRange(what + "order m = " + std::to_string(m) + " exceeds the degree n = " + std::to_string(n) +
                              " in modulus");
    if (std::llabs(mu) > nu)
        throw IndexOutOfRange(what + "order mu = " + std::to_string(mu) +
                              " exceeds the degree nu = " + std::to_string(nu) + " in modulus");
}

void CheckOrder(int N) {
    if (N < 1 || N > MaxOrder)
        throw IndexOutOfRange("translation matrices of order N = " + std::to_string(N) + ": N must lie in 1.." +
                              std::to_string(MaxOrder));
}

}  // namespace gaunt::translation::detail
