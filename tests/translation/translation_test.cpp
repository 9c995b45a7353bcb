// Translation coefficients: the worked values of the definitions, the
// symmetry under reversing d, the published form's relation, and the
// refusals of single pairs.
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/translation/translation.h>

#include "expect_refusal.h"

namespace {

namespace tr = gaunt::translation;
using tr::Complex;

Complex Parse(const char* re, const char* im) { return {std::strtold(re, nullptr), std::strtold(im, nullptr)}; }

long double Deviation(const Complex& value, const Complex& expected) {
    return std::abs(value - expected) / std::abs(expected);
}

std::string Name(int m, int n, int mu, int nu) {
    return "(m,n,mu,nu) = (" + std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) + "," +
           std::to_string(nu) + ")";
}

const tr::Displacement Worked{1.75L, 0.875L, 0.5L};

// The six pairs at kd = 1.75, theta = 0.875, phi = 0.5, 20 digits each.
TEST(Translation, WorkedValues) {
    struct Case {
        int m, n, mu, nu;
        tr::Wave wave;
        const char *aRe, *aIm, *bRe, *bIm;
    };
    using enum tr::Wave;
    const Case cases[] = {
        {1, 1, 1, 1, Outgoing, "0.55279022012642142462", "0.15803428243397257239", "0.48466563139054141133",
         "0.40686290611243345781"},
        {0, 1, 1, 2, Outgoing, "2.9007716041346722395", "-3.3502207321102546263", "-1.7036924875615474666",
         "-1.3422847784151390154"},
        {-1, 2, 1, 1, Outgoing, "3.6279573716275181334", "-2.2331366591499650886", "-0.56651694670917535389",
         "-1.3269822524346228311"},
        {1, 1, 1, 1, Regular, "0.55279022012642142462", "0", "0", "0.40686290611243345781"},
        {0, 1, 1, 2, Regular, "0.82447582593640511934", "0.45041319652507375274", "0.17315509317190987242",
         "-0.31695827200315664205"},
        {-1, 2, 1, 1, Regular, "0.043804485190839184796", "0.0682214436107442155", "0.20217518282480250272",
         "-0.12981519201697900653"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.m, c.n, c.mu, c.nu) + (c.wave == Outgoing ? " outgoing" : " regular"));
        const tr::Pair pair = tr::Coefficients(c.m, c.n, c.mu, c.nu, Worked, c.wave);
        EXPECT_LT(Deviation(pair.A, Parse(c.aRe, c.aIm)), 2e-18L) << pair.A;
        EXPECT_LT(Deviation(pair.B, Parse(c.bRe, c.bIm)), 2e-18L) << pair.B;
        // Regular waves: the real and imaginary parts that vanish exactly.
        if (c.wave == Regular && c.m == 1) {
            EXPECT_EQ(pair.A.imag(), 0.0L);
            EXPECT_EQ(pair.B.real(), 0.0L);
        }
    }
}

TEST(Translation, WorkedValuesOfThePublishedForm) {
    struct Case {
        int m, n, mu, nu;
        const char *aRe, *aIm, *bRe, *bIm;
    };
    const Case cases[] = {
        {0, 1, 1, 2, "0.93061687003062628507", "0.80576989003740895541", "0.37285688289309417095",
         "-0.47324791321154096296"},
        {-1, 2, 1, 1, "-0.11165683295749825443", "-0.18139786858137590667", "-0.066349112621731141553",
         "0.028325847335458767695"},
        {1, 1, 1, 1, "0.55279022012642142462", "0.15803428243397257239", "0.48466563139054141133",
         "0.40686290611243345781"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c.m, c.n, c.mu, c.nu));
        const tr::Pair pair = tr::Coefficients(c.m, c.n, c.mu, c.nu, Worked, tr::Wave::Outgoing, tr::Normalization::Xu);
        EXPECT_LT(Deviation(pair.A, Parse(c.aRe, c.aIm)), 2e-18L) << pair.A;
        EXPECT_LT(Deviation(pair.B, Parse(c.bRe, c.bIm)), 2e-18L) << pair.B;
    }
}

// Translations that reach every branch: the poles, phi = 0, a small and a
// large kd.
const tr::Displacement Spread[] = {
    {1.75L, 0.875L, 0.5L},
    {0.3L, 0.0L, 0.0L},
    {7.5L, std::numbers::pi_v<long double>, 2.0L},
    {40.0L, 2.2L, -1.25L},
};

// The matrix layout: (n, m) -> n(n+1)+m-1, N(N+2) waves.
TEST(Translation, MatrixLayout) {
    EXPECT_EQ(tr::MatrixSize(1), 3);
    EXPECT_EQ(tr::MatrixSize(40), 1680);
    EXPECT_EQ(tr::MatrixIndex(1, -1), 0);
    EXPECT_EQ(tr::MatrixIndex(1, 1), 2);
    EXPECT_EQ(tr::MatrixIndex(2, -2), 3);
    EXPECT_EQ(tr::MatrixIndex(40, 40), 1679);
}

// d -> -d, that is (theta, phi) -> (pi - theta, phi + pi): A -> (-1)^(n+nu) A,
// B -> (-1)^(n+nu+1) B.
TEST(Translation, ReversingTheTranslation) {
    for (const tr::Displacement& d : Spread) {
        const tr::Displacement reversed{d.kd, std::numbers::pi_v<long double> - d.theta,
                                        d.phi + std::numbers::pi_v<long double>};
        if (d.theta == std::numbers::pi_v<long double>) continue;  // pi - pi = 0 exactly, covered by theta = 0
        for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular}) {
            const tr::Plan plan(4);
            tr::Options o;
            o.wave = w;
            o.method = tr::Method::Direct;  // the definition's symmetry, to the last bits
            const auto size = plan.Rows();
            struct {
                std::vector<Complex> A, B;
            } forward{std::vector<Complex>(size * size), std::vector<Complex>(size * size)}, backward = forward;
            tr::Matrices(plan, {&d, 1}, o, forward.A, forward.B);
            tr::Matrices(plan, {&reversed, 1}, o, backward.A, backward.B);
            for (int n = 1; n <= 4; ++n)
                for (int m = -n; m <= n; ++m)
                    for (int nu = 1; nu <= 4; ++nu)
                        for (int mu = -nu; mu <= nu; ++mu) {
                            const std::size_t at = static_cast<std::size_t>(tr::MatrixIndex(n, m)) * size +
                                                   static_cast<std::size_t>(tr::MatrixIndex(nu, mu));
                            const long double sign = (n + nu) % 2 == 0 ? 1.0L : -1.0L;
                            const long double scale = std::abs(forward.A[at]) + std::abs(forward.B[at]) + 1e-300L;
                            EXPECT_LT(std::abs(backward.A[at] - sign * forward.A[at]) / scale, 1e-16L)
                                << Name(m, n, mu, nu);
                            EXPECT_LT(std::abs(backward.B[at] + sign * forward.B[at]) / scale, 1e-16L)
                                << Name(m, n, mu, nu);
                        }
        }
    }
}

// A_pub = (E_{mu nu}/E_mn) A with E_mn = i^n (2n+1) (n-m)!/(n+m)!, including
// orders whose factorial ratios are far outside double's range.
TEST(Translation, PublishedFormIsTheEScaledOne) {
    const auto E = [](int m, int n) {
        long double ratio = 1.0L;  // (n-m)!/(n+m)!
        for (int k = n - m + 1; k <= n + m; ++k) ratio /= k;
        for (int k = n + m + 1; k <= n - m; ++k) ratio *= k;
        const Complex power[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        return power[n % 4] * static_cast<long double>(2 * n + 1) * ratio;
    };
    struct Index {
        int m, n, mu, nu;
    };
    for (const Index& i : {Index{0, 1, 1, 2}, Index{-1, 2, 1, 1}, Index{3, 7, -5, 9}, Index{-150, 160, 140, 150}}) {
        for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular}) {
            const tr::Pair plain = tr::Coefficients(i.m, i.n, i.mu, i.nu, Spread[3], w);
            const tr::Pair published = tr::Coefficients(i.m, i.n, i.mu, i.nu, Spread[3], w, tr::Normalization::Xu);
            const Complex factor = E(i.mu, i.nu) / E(i.m, i.n);
            EXPECT_LT(Deviation(published.A, factor * plain.A), 1e-16L) << Name(i.m, i.n, i.mu, i.nu);
            EXPECT_LT(Deviation(published.B, factor * plain.B), 1e-16L) << Name(i.m, i.n, i.mu, i.nu);
        }
    }
}

// At the poles only s = mu - m = 0 survives: the rest is exactly zero.
TEST(Translation, PolesGiveExactZeros) {
    for (long double theta : {0.0L, std::numbers::pi_v<long double>}) {
        const tr::Displacement d{2.5L, theta, 0.75L};
        for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular}) {
            const tr::Pair off = tr::Coefficients(1, 3, 2, 4, d, w);
            EXPECT_EQ(off.A, Complex{});
            EXPECT_EQ(off.B, Complex{});
            const tr::Pair on = tr::Coefficients(2, 3, 2, 4, d, w);
            EXPECT_NE(on.A, Complex{});
            EXPECT_NE(on.B, Complex{});
        }
    }
    // B vanishes for m = mu = 0 at any translation (every bhat does).
    EXPECT_EQ(tr::Coefficients(0, 5, 0, 3, Spread[0], tr::Wave::Outgoing).B, Complex{});
}

TEST(Translation, Refusals) {
    using cli_test::ExpectRefusal;
    const auto pair = [](int m, int n, int mu, int nu, tr::Displacement d) {
        return [=] { tr::Coefficients(m, n, mu, nu, d, tr::Wave::Outgoing); };
    };
    const tr::Displacement ok{1.0L, 1.0L, 1.0L};
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {0.0L, 1.0L, 1.0L}), {"kd = 0"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {-2.0L, 1.0L, 1.0L}), {"kd = -2"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {INFINITY, 1.0L, 1.0L}), {"kd = inf"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {1.0L, -0.5L, 1.0L}), {"theta = -0.5", "[0, pi]"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {1.0L, 3.5L, 1.0L}), {"theta = 3.5"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {1.0L, NAN, 1.0L}), {"theta = nan"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {1.0L, 1.0L, NAN}), {"phi = nan"});
    ExpectRefusal<tr::IndexOutOfRange>(pair(0, 0, 0, 1, ok), {"n = 0", "(0, 0, 0, 1)"});
    ExpectRefusal<tr::IndexOutOfRange>(pair(0, 1, 0, -3, ok), {"nu = -3"});
    ExpectRefusal<tr::IndexOutOfRange>(pair(2, 1, 0, 1, ok), {"m = 2", "n = 1"});
    ExpectRefusal<tr::IndexOutOfRange>(pair(0, 1, -4, 3, ok), {"mu = -4", "nu = 3"});
    ExpectRefusal<tr::IndexOutOfRange>(pair(0, 215, 0, 1, ok), {"n = 215", "214"});
}

// Doubles only where they hold the value: an exact zero stays 0, anything
// beyond double's range is refused with the value named.
TEST(Translation, DoubleOutput) {
    EXPECT_EQ(tr::ToDouble({0.5L, -0.0L}), std::complex<double>(0.5, 0.0));
    EXPECT_TRUE(std::signbit(tr::ToDouble({0.5L, -0.0L}).imag()));
    EXPECT_EQ(tr::ToDouble({1e300L, -1e-300L}), std::complex<double>(1e300, -1e-300));
    cli_test::ExpectRefusal<tr::OutsideDoubleRange>(
        [] {
            tr::ToDouble({1e309L, 1.0L});
        },
        {"e+308", "real part", "above double's largest"});
    cli_test::ExpectRefusal<tr::OutsideDoubleRange>(
        [] {
            tr::ToDouble({1.0L, -1e-320L});
        },
        {"e-320", "imaginary part", "below double's smallest normal"});
    cli_test::ExpectRefusal<tr::OutsideDoubleRange>(
        [] {
            tr::ToDouble({std::nextafter(static_cast<long double>(DBL_MAX), 1e400L), 0.0L});
        },
        {"real"});
    // A coefficient at N = 100 beyond double's range (about 8.6e291 at kd = 5
    // is within; at kd = 1 the same element is far beyond).
    const tr::Pair big = tr::Coefficients(0, 100, 0, 100, {0.05L, 1.5L, 0.4375L}, tr::Wave::Outgoing);
    EXPECT_GT(std::abs(big.A), 1e308L);
    EXPECT_THROW(tr::ToDouble(big.A), tr::OutsideDoubleRange);
}

// Far below kd = 1e-3 the outgoing waves of high order leave even the
// extended range: an error naming kd, never an infinity; low orders and the
// regular waves' underflow to exact zeros are still fine.
TEST(Translation, TinyTranslations) {
    const tr::Displacement tiny{1e-40L, 1.0L, 0.5L};
    cli_test::ExpectRefusal<std::overflow_error>([&] { tr::Coefficients(0, 214, 0, 214, tiny, tr::Wave::Outgoing); },
                                                 {"y_", "e-41", "kd is too small"});
    const tr::Pair low = tr::Coefficients(1, 1, 1, 1, tiny, tr::Wave::Outgoing);
    EXPECT_TRUE(std::isfinite(std::abs(low.A)));
    const tr::Pair regular = tr::Coefficients(3, 200, -5, 180, tiny, tr::Wave::Regular);
    EXPECT_TRUE(std::isfinite(std::abs(regular.A)) && std::isfinite(std::abs(regular.B)));
}

}  // namespace
