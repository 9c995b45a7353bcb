// Translation coefficients: the worked values of the definitions, matrices
// element by element against single pairs, many translations against one by
// one, the symmetry under reversing d, the published form's relation, and
// the refusals.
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

// The texts go through strtold, not through double, so the digits are rounded once, to extended
// precision. They must be plain decimal numbers: with a null end pointer, a text that strtold
// cannot read comes back as 0.
Complex Parse(const char* re, const char* im) { return {std::strtold(re, nullptr), std::strtold(im, nullptr)}; }

// Relative to the modulus of the whole complex number, so an error in a small part is measured
// against the larger one. The expected value must not be zero: 0/0 gives a NaN, and a NaN fails
// EXPECT_LT. Callers that can meet a zero compare it exactly instead.
long double Deviation(const Complex& value, const Complex& expected) {
    return std::abs(value - expected) / std::abs(expected);
}

// For failure messages. The order here is m before n, as in tr::Coefficients, while
// tr::MatrixIndex takes n first.
std::string Name(int m, int n, int mu, int nu) {
    return "(m,n,mu,nu) = (" + std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) + "," +
           std::to_string(nu) + ")";
}

// 7/4, 7/8 and 1/2 are exact in binary, so the arguments bring no rounding error of their own into
// the comparison with the 20-digit values.
const tr::Displacement Worked{1.75L, 0.875L, 0.5L};

// The six pairs at kd = 1.75, theta = 0.875, phi = 0.5, 20 digits each.
TEST(Translation, WorkedValues) {
    struct Case {
        int m, n, mu, nu;
        tr::Wave wave;
        const char *aRe, *aIm, *bRe, *bIm;
    };
    using enum tr::Wave;
    // In the row (1,1,1,1) mu - m = 0, so phi adds no phase and the two waves can be checked
    // against each other: the regular A is the real part of the outgoing A (0.5527...), and the
    // regular B is i times the imaginary part of the outgoing B (0.4068...).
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
        // 2e-18 is about 18 times the extended epsilon of 1.08e-19 and a hundredth of double's
        // 2.2e-16, so a step that slipped into double precision would normally show here.
        EXPECT_LT(Deviation(pair.A, Parse(c.aRe, c.aIm)), 2e-18L) << pair.A;
        EXPECT_LT(Deviation(pair.B, Parse(c.bRe, c.bIm)), 2e-18L) << pair.B;
        // Regular waves: the real and imaginary parts that vanish exactly.
        if (c.wave == Regular && c.m == 1) {
            // An exact comparison, because Deviation would let a stray imaginary part of 1e-19
            // pass beside a real part of 0.55. The condition m == 1 picks the first regular row;
            // the other two regular rows have no vanishing part.
            EXPECT_EQ(pair.A.imag(), 0.0L);
            EXPECT_EQ(pair.B.real(), 0.0L);
        }
    }
}

// The index sets are those of the outgoing rows in WorkedValues, so the two tables can be checked
// by hand with the factor E_{mu nu}/E_mn. For (-1,2,1,1) it is 1.5i / -30 = -0.05i, which turns A
// = 3.628 - 2.233i into -0.1117 - 0.1814i. For (1,1,1,1) it is 1, and the numbers are the same in
// both tables.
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

// Each element of the matrices (built through the symmetries between
// elements) equals the pair computed alone from its definition.
TEST(Translation, MatrixEntriesAreSinglePairs) {
    // N = 5 gives 5 * 7 = 35 waves and 1225 elements in each of A and B, for each of the 16
    // combinations of displacement, wave and normalization below.
    constexpr int N = 5;
    const tr::IndexCoefficients index(N);
    // Makes sure that this test runs on held index parts; UncachedOrderGivesTheSameMatrices ties
    // the computed ones to them.
    ASSERT_TRUE(index.Cached());
    for (const tr::Displacement& d : Spread)
        for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular})
            for (tr::Normalization z : {tr::Normalization::Plain, tr::Normalization::Xu}) {
                const tr::Matrices mats = tr::TranslationMatrices(index, d, w, z);
                ASSERT_EQ(mats.N, N);
                const auto size = static_cast<std::size_t>(tr::MatrixSize(N));
                // Must hold before the loops index the vectors, hence an ASSERT: a vector that is
                // too short would be read past its end.
                ASSERT_EQ(mats.A.size(), size * size);
                for (int n = 1; n <= N; ++n)
                    for (int m = -n; m <= n; ++m)
                        for (int nu = 1; nu <= N; ++nu)
                            for (int mu = -nu; mu <= nu; ++mu) {
                                const tr::Pair single = tr::Coefficients(m, n, mu, nu, d, w, z);
                                // Row by row: (n, m) picks the row and (nu, mu) the column. With
                                // size 35, (n, m) = (2, -2) and (nu, mu) = (1, 1) give 3 * 35 + 2
                                // = 107.
                                const std::size_t at = static_cast<std::size_t>(tr::MatrixIndex(n, m)) * size +
                                                       static_cast<std::size_t>(tr::MatrixIndex(nu, mu));
                                for (auto [value, expected] :
                                     {std::pair{mats.A[at], single.A}, {mats.B[at], single.B}}) {
                                    // At the two poles in Spread the elements with mu != m are
                                    // exactly zero, and Deviation would divide by that zero. The
                                    // matrices have to give an exact zero there too, not a small
                                    // rest.
                                    if (expected == Complex{}) {
                                        ASSERT_EQ(value, Complex{}) << Name(m, n, mu, nu);
                                    } else {
                                        // The single pair is correctly rounded; the
                                        // matrices' q-sums carry extended rounding errors.
                                        ASSERT_LT(Deviation(value, expected), 1e-16L)
                                            << Name(m, n, mu, nu) << " kd " << d.kd << " theta " << d.theta;
                                    }
                                }
                            }
            }
}

// The matrix layout: (n, m) -> n(n+1)+m-1, N(N+2) waves.
TEST(Translation, MatrixLayout) {
    EXPECT_EQ(tr::MatrixSize(1), 3);
    EXPECT_EQ(tr::MatrixSize(40), 1680);
    // The index runs without gaps: order 1 fills 0 to 2, order 2 starts at 2 * 3 - 2 - 1 = 3, and
    // the last wave of order 40 is 40 * 41 + 40 - 1 = 1679, one below MatrixSize(40).
    EXPECT_EQ(tr::MatrixIndex(1, -1), 0);
    EXPECT_EQ(tr::MatrixIndex(1, 1), 2);
    EXPECT_EQ(tr::MatrixIndex(2, -2), 3);
    EXPECT_EQ(tr::MatrixIndex(40, 40), 1679);
}

// Many translations on several threads give exactly the matrices computed
// one by one; so does an order whose index parts are not held.
TEST(Translation, ManyTranslationsEqualOneByOne) {
    const tr::IndexCoefficients index(4);
    const std::vector<tr::Displacement> ds(std::begin(Spread), std::end(Spread));
    // Three threads for four translations, so the work cannot be split as one translation per
    // thread. Results must come back in the order of ds, since they are compared by position.
    const std::vector<tr::Matrices> many =
        tr::TranslationMatrices(index, ds, tr::Wave::Outgoing, tr::Normalization::Plain, 3);
    ASSERT_EQ(many.size(), ds.size());
    for (std::size_t i = 0; i < ds.size(); ++i) {
        // The normalization is left to its default here and given as Plain above, so the
        // comparison also needs Plain to be the default.
        const tr::Matrices one = tr::TranslationMatrices(index, ds[i], tr::Wave::Outgoing);
        // Vector equality allows no rounding difference: how the work is divided among threads
        // must not change a single value.
        EXPECT_EQ(many[i].A, one.A) << i;
        EXPECT_EQ(many[i].B, one.B) << i;
    }
}

TEST(Translation, UncachedOrderGivesTheSameMatrices) {
    // Order 100 is within the accepted range, yet by default its index parts are not held.
    EXPECT_FALSE(tr::IndexCoefficients(100).Cached());
    // Order 6 is held by default; the second argument 0 turns that off, which gives both ways at
    // an order small enough to compare in full.
    const tr::IndexCoefficients held(6), computed(6, 0);
    // Without these two checks both objects might take the same way, and the equality below would
    // show nothing.
    ASSERT_TRUE(held.Cached());
    ASSERT_FALSE(computed.Cached());
    for (const tr::Displacement& d : Spread) {
        const tr::Matrices a = tr::TranslationMatrices(held, d, tr::Wave::Outgoing, tr::Normalization::Xu);
        const tr::Matrices b = tr::TranslationMatrices(computed, d, tr::Wave::Outgoing, tr::Normalization::Xu);
        EXPECT_EQ(a.A, b.A);
        EXPECT_EQ(a.B, b.B);
    }
}

// d -> -d, that is (theta, phi) -> (pi - theta, phi + pi): A -> (-1)^(n+nu) A,
// B -> (-1)^(n+nu+1) B.
TEST(Translation, ReversingTheTranslation) {
    for (const tr::Displacement& d : Spread) {
        // phi + pi is not brought back into one turn, so angles beyond pi are passed on as they
        // are.
        const tr::Displacement reversed{d.kd, std::numbers::pi_v<long double> - d.theta,
                                        d.phi + std::numbers::pi_v<long double>};
        if (d.theta == std::numbers::pi_v<long double>) continue;  // pi - pi = 0 exactly, covered by theta = 0
        for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular}) {
            const tr::IndexCoefficients index(4);
            const tr::Matrices forward = tr::TranslationMatrices(index, d, w);
            const tr::Matrices backward = tr::TranslationMatrices(index, reversed, w);
            const auto size = static_cast<std::size_t>(tr::MatrixSize(4));
            for (int n = 1; n <= 4; ++n)
                for (int m = -n; m <= n; ++m)
                    for (int nu = 1; nu <= 4; ++nu)
                        for (int mu = -nu; mu <= nu; ++mu) {
                            const std::size_t at = static_cast<std::size_t>(tr::MatrixIndex(n, m)) * size +
                                                   static_cast<std::size_t>(tr::MatrixIndex(nu, mu));
                            // For n = 1, nu = 2 the sum is odd and sign is -1: A changes its sign
                            // and B keeps it.
                            const long double sign = (n + nu) % 2 == 0 ? 1.0L : -1.0L;
                            // A and B are measured against their common size, because one of them
                            // can vanish while the other does not. The 1e-300 keeps the division
                            // defined where both are zero, as for mu != m at a pole.
                            const long double scale = std::abs(forward.A[at]) + std::abs(forward.B[at]) + 1e-300L;
                            EXPECT_LT(std::abs(backward.A[at] - sign * forward.A[at]) / scale, 1e-16L)
                                << Name(m, n, mu, nu);
                            // The plus sign is intended: B takes the opposite sign to A, so
                            // backward.B + sign * forward.B is what should cancel.
                            EXPECT_LT(std::abs(backward.B[at] + sign * forward.B[at]) / scale, 1e-16L)
                                << Name(m, n, mu, nu);
                        }
        }
    }
}

// A_pub = (E_{mu nu}/E_mn) A with E_mn = i^n (2n+1) (n-m)!/(n+m)!, including
// orders whose factorial ratios are far outside double's range.
TEST(Translation, PublishedFormIsTheEScaledOne) {
    // At most one of the two loops runs, depending on the sign of m, and neither for m = 0. For n
    // = 2 both run over k = 2, 3: m = 1 divides and gives 1/6, m = -1 multiplies and gives 6.
    // Cancelling the common factors this way avoids forming the full factorials.
    const auto E = [](int m, int n) {
        long double ratio = 1.0L;  // (n-m)!/(n+m)!
        for (int k = n - m + 1; k <= n + m; ++k) ratio /= k;
        for (int k = n + m + 1; k <= n - m; ++k) ratio *= k;
        const Complex power[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        // Powers of i repeat after four, so n % 4 picks i^n: E_01 = 3i and E_12 = -5/6.
        return power[n % 4] * static_cast<long double>(2 * n + 1) * ratio;
    };
    struct Index {
        int m, n, mu, nu;
    };
    // The last set is the extreme one: for m = -150, n = 160 the ratio is 310!/10!, above 10^600,
    // which a long double holds and a double does not.
    for (const Index& i : {Index{0, 1, 1, 2}, Index{-1, 2, 1, 1}, Index{3, 7, -5, 9}, Index{-150, 160, 140, 150}}) {
        for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular}) {
            const tr::Pair plain = tr::Coefficients(i.m, i.n, i.mu, i.nu, Spread[3], w);
            const tr::Pair published = tr::Coefficients(i.m, i.n, i.mu, i.nu, Spread[3], w, tr::Normalization::Xu);
            // The factor for (0,1,1,2) is (-5/6) / 3i = 5i/18, for example. Swapping the two index
            // pairs would give its inverse.
            const Complex factor = E(i.mu, i.nu) / E(i.m, i.n);
            EXPECT_LT(Deviation(published.A, factor * plain.A), 1e-16L) << Name(i.m, i.n, i.mu, i.nu);
            EXPECT_LT(Deviation(published.B, factor * plain.B), 1e-16L) << Name(i.m, i.n, i.mu, i.nu);
        }
    }
}

// At the poles only s = mu - m = 0 survives: the rest is exactly zero.
TEST(Translation, PolesGiveExactZeros) {
    // The long double nearest to pi is not pi itself, and its sine is about 5e-20 in size. Exact
    // zeros therefore need this value to be treated as the pole, not just put into the sine.
    for (long double theta : {0.0L, std::numbers::pi_v<long double>}) {
        const tr::Displacement d{2.5L, theta, 0.75L};
        for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular}) {
            const tr::Pair off = tr::Coefficients(1, 3, 2, 4, d, w);
            EXPECT_EQ(off.A, Complex{});
            EXPECT_EQ(off.B, Complex{});
            // The counterpart with mu = m = 2 must not vanish; otherwise an implementation that
            // returned zero for everything at a pole would pass.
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
    // Returns a call to be made later, so that the exception arises inside ExpectRefusal. The
    // inner lambda copies its values, since the parameters are gone by the time it runs.
    const auto pair = [](int m, int n, int mu, int nu, tr::Displacement d) {
        return [=] { tr::Coefficients(m, n, mu, nu, d, tr::Wave::Outgoing); };
    };
    // A valid displacement, so that in the cases using it the indices are the reason for the
    // refusal.
    const tr::Displacement ok{1.0L, 1.0L, 1.0L};
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {0.0L, 1.0L, 1.0L}), {"kd = 0"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {-2.0L, 1.0L, 1.0L}), {"kd = -2"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {INFINITY, 1.0L, 1.0L}), {"kd = inf"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {1.0L, -0.5L, 1.0L}), {"theta = -0.5", "[0, pi]"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {1.0L, 3.5L, 1.0L}), {"theta = 3.5"});
    // A NaN compares false with both ends of [0, pi], so a check written as "below 0 or above pi"
    // would let it through.
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {1.0L, NAN, 1.0L}), {"theta = nan"});
    ExpectRefusal<tr::InvalidDisplacement>(pair(0, 1, 0, 1, {1.0L, 1.0L, NAN}), {"phi = nan"});
    ExpectRefusal<tr::IndexOutOfRange>(pair(0, 0, 0, 1, ok), {"n = 0", "(0, 0, 0, 1)"});
    ExpectRefusal<tr::IndexOutOfRange>(pair(0, 1, 0, -3, ok), {"nu = -3"});
    ExpectRefusal<tr::IndexOutOfRange>(pair(2, 1, 0, 1, ok), {"m = 2", "n = 1"});
    ExpectRefusal<tr::IndexOutOfRange>(pair(0, 1, -4, 3, ok), {"mu = -4", "nu = 3"});
    // 215 is the first order past the limit; TinyTranslations calls with 214 and gets as far as
    // the range of the values.
    ExpectRefusal<tr::IndexOutOfRange>(pair(0, 215, 0, 1, ok), {"n = 215", "214"});
    ExpectRefusal<tr::IndexOutOfRange>([] { tr::IndexCoefficients c(0); }, {"N = 0"});
    ExpectRefusal<tr::IndexOutOfRange>([] { tr::IndexCoefficients c(215); }, {"N = 215", "214"});
    const tr::IndexCoefficients index(2);
    ExpectRefusal<tr::InvalidDisplacement>(
        [&] {
            tr::TranslationMatrices(index, {1.0L, 1.0L, INFINITY}, tr::Wave::Regular);
        },
        {"phi = inf"});
    // The bad displacement comes second, after a valid one: a single bad entry refuses the whole
    // call, wherever it stands in the list.
    const std::vector<tr::Displacement> ds{ok, {-1.0L, 0.0L, 0.0L}};
    ExpectRefusal<tr::InvalidDisplacement>([&] { tr::TranslationMatrices(index, ds, tr::Wave::Regular); }, {"kd = -1"});
}

// Doubles only where they hold the value: an exact zero stays 0, anything
// beyond double's range is refused with the value named.
TEST(Translation, DoubleOutput) {
    EXPECT_EQ(tr::ToDouble({0.5L, -0.0L}), std::complex<double>(0.5, 0.0));
    // -0.0 == 0.0 holds, so the comparison above cannot see the sign of the zero; signbit does.
    EXPECT_TRUE(std::signbit(tr::ToDouble({0.5L, -0.0L}).imag()));
    EXPECT_EQ(tr::ToDouble({1e300L, -1e-300L}), std::complex<double>(1e300, -1e-300));
    cli_test::ExpectRefusal<tr::OutsideDoubleRange>(
        [] {
            tr::ToDouble({1e309L, 1.0L});
        },
        {"e+308", "real part", "above double's largest"});
    cli_test::ExpectRefusal<tr::OutsideDoubleRange>(
        [] {
            // A double could hold 1e-320 only as a subnormal with fewer significant bits, so it is
            // refused, not silently shortened.
            tr::ToDouble({1.0L, -1e-320L});
        },
        {"e-320", "imaginary part", "below double's smallest normal"});
    cli_test::ExpectRefusal<tr::OutsideDoubleRange>(
        [] {
            // The first extended value above DBL_MAX. Converted to double it would round back to
            // DBL_MAX and look finite, so the limit has to be checked on the extended value before
            // the conversion.
            tr::ToDouble({std::nextafter(static_cast<long double>(DBL_MAX), 1e400L), 0.0L});
        },
        {"real"});
    // A coefficient at N = 100 beyond double's range (about 8.6e291 at kd = 5
    // is within; at kd = 1 the same element is far beyond).
    const tr::Pair big = tr::Coefficients(0, 100, 0, 100, {0.05L, 1.5L, 0.4375L}, tr::Wave::Outgoing);
    // Confirms that the coefficient really is this large, so that the refusal below tests the
    // range and not some other failure.
    EXPECT_GT(std::abs(big.A), 1e308L);
    EXPECT_THROW(tr::ToDouble(big.A), tr::OutsideDoubleRange);
}

// Far below kd = 1e-3 the outgoing waves of high order leave even the
// extended range: an error naming kd, never an infinity; low orders and the
// regular waves' underflow to exact zeros are still fine.
TEST(Translation, TinyTranslations) {
    // Outgoing waves grow like kd^-(p+1) with their order p. At p = 428 that is 10^17160, far
    // beyond the extended limit of about 10^4932, while p = 2, the highest order for n = nu = 1,
    // needs only 10^120.
    const tr::Displacement tiny{1e-40L, 1.0L, 0.5L};
    cli_test::ExpectRefusal<tr::OutsideExtendedRange>(
        [&] { tr::Coefficients(0, 214, 0, 214, tiny, tr::Wave::Outgoing); },
        {"(0, 214, 0, 214)", "e-41", "order n+nu = 428", "kd of at least about"});
    const tr::Pair low = tr::Coefficients(1, 1, 1, 1, tiny, tr::Wave::Outgoing);
    // The modulus is finite only if both parts are, so one check covers the real and the imaginary
    // part.
    EXPECT_TRUE(std::isfinite(std::abs(low.A)));
    // Regular waves shrink like kd^p instead: at p = 380 that is 10^-15200, which underflows to
    // zero. The sums must stay finite all the same, with no NaN from a zero meeting an infinity.
    const tr::Pair regular = tr::Coefficients(3, 200, -5, 180, tiny, tr::Wave::Regular);
    EXPECT_TRUE(std::isfinite(std::abs(regular.A)) && std::isfinite(std::abs(regular.B)));
}

}  // namespace
