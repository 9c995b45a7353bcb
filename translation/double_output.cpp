// Extended results handed out as doubles, refused where double cannot hold them.
#include <gaunt/translation/translation.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "checks.h"

namespace gaunt::translation {

namespace {

// Converts one part and throws with a reason if double can't hold it; `whole` serves only the
// message, which shows both parts.
double Part(long double v, const Complex& whole, const char* which) {
    // Zero leaves first because it would fail the DBL_MIN test below; the cast keeps its sign.
    if (v == 0.0L) return static_cast<double>(v);
    const long double size = std::fabs(v);
    const char* reason = nullptr;
    // Tested before the sizes, since every comparison with a NaN is false. The last test also
    // refuses values a double could hold only as subnormals, such as 1e-310.
    if (!std::isfinite(v))
        reason = "is not finite";
    else if (size > static_cast<long double>(DBL_MAX))
        reason = "is above double's largest value 1.797693134862315708e308";
    else if (size < static_cast<long double>(DBL_MIN))
        reason = "is below double's smallest normal value 2.225073858507201383e-308";
    if (reason == nullptr) {
        const double d = static_cast<double>(v);
        // Rounding up to the next power of two may still overflow at the edge.
        if (std::isfinite(d)) return d;
        reason = "rounds beyond double's largest value";
    }
    // The joining text carries the imaginary sign, hence the fabs.
    throw OutsideDoubleRange("translation coefficient " + detail::ValueText(whole.real()) +
                             (whole.imag() < 0 ? " - " : " + ") + detail::ValueText(std::fabs(whole.imag())) +
                             "i: its " + which + " part " + detail::ValueText(v) + " " + reason);
}

}  // namespace

// Braced initialisers run left to right, so when both parts fail the message names the real one.
std::complex<double> ToDouble(const Complex& v) { return {Part(v.real(), v, "real"), Part(v.imag(), v, "imaginary")}; }

namespace detail {

DoubleComplex ElementToDouble(const Complex& v, char letter, std::size_t row, std::size_t column,
                              const std::string& where) {
    try {
        return ToDouble(v);
    } catch (const OutsideDoubleRange& e) {
        // A one-character string, because adding a char to a literal would move its pointer.
        throw OutsideDoubleRange(std::string(1, letter) + " at row (n, m) = (" + WaveText(row) +
                                 "), column (nu, mu) = (" + WaveText(column) + ") of " + where + ": " + e.what());
    }
}

}  // namespace detail

}  // namespace gaunt::translation
