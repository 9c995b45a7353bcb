#include <gaunt/kernel/factorial.h>

#include <cmath>
#include <cstring>

#include "factorial_series.h"
#include "fp_guard.h"

namespace gaunt::kernel {

namespace {

// pi as the ten bytes the tables were made with: one unit in the last place
// above the extended value nearest to pi. A decimal literal could round to
// the neighbouring value, so the bits are given directly.
long double SeriesPi() {
    static constexpr unsigned char kBytes[10] = {0x36, 0xC2, 0x68, 0x21, 0xA2, 0xDA, 0x0F, 0xC9, 0x00, 0x40};
    long double pi = 0.0L;
    std::memcpy(&pi, kBytes, sizeof kBytes);
    fpguard::Pin(pi);  // keep ln(2 pi) a run-time call of the library logarithm
    return pi;
}

// Coefficients of the log-gamma series (shift 10.5); each literal is the
// shortest decimal that identifies its double.
constexpr double kSeries[11] = {
    16427.423239836266,    -48589.401600331905,    55557.39100381552,      -30964.90101591206,
    8728.720299257178,     -1171.4474574532353,    63.10307812360104,      -0.9306058979175887,
    0.0013919002438227876, -4.500683561302786e-09, 1.3069587914063262e-10,
};

}  // namespace

long double FactorialSeries(std::int64_t k) {
    fpguard::FaultScope scope;
    fpguard::Pin(k);
    const long double pi = SeriesPi();

    const long double h = scope.Checked(logl(pi * 2.0L) / 2.0L);
    const long double g = scope.Checked(static_cast<long double>(k + 10) + 0.5L);
    const long double t1 = scope.Checked(h - g);
    // ln of a negative shift (k <= -11) is the first fault such a k meets.
    const long double t2 = scope.Checked((static_cast<long double>(k) + 0.5L) * logl(g) + t1);

    fpguard::Pin(k);
    long double s = static_cast<long double>(kSeries[0]) / static_cast<long double>(k + 1) + 1.0L;
    for (int j = 2; j <= 11; ++j) {
        s = s + static_cast<long double>(kSeries[j - 1]) / static_cast<long double>(k + j);
    }
    s = scope.Checked(s);

    return scope.Checked(expl(logl(s) + t2));
}

long double RisingFactorialSeries(std::int64_t a, std::int64_t k) {
    fpguard::FaultScope scope;
    const long double x = FactorialSeries(a + k - 1);
    const long double y = FactorialSeries(a - 1);
    return scope.Checked(x / y);
}

long double Factorial(std::int32_t k) { return FactorialSeries(k); }

long double RisingFactorial(std::int32_t a, std::int32_t k) {
    return RisingFactorialSeries(std::int64_t{a}, std::int64_t{k});
}

}  // namespace gaunt::kernel
