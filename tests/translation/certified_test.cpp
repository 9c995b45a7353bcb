// The certified single pairs: every part the extended value nearest to the
// exact one (checked against references computed independently to 32
// digits), exact zeros exact, the index parts equal to the exact reference's
// rationals, the audit's ulp distances, and the refusals beyond the range.
#include <gtest/gtest.h>

#include <arb.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include <gaunt/exact/exact_b.h>
#include <gaunt/exact/exact_gaunt.h>
#include <gaunt/exact/rational_rounding.h>
#include <gaunt/translation/translation.h>

#include "certified_balls.h"
#include "certified_index.h"
#include "expect_refusal.h"

namespace {

namespace tr = gaunt::translation;
namespace detail = gaunt::translation::detail;
constexpr tr::Wave Out = tr::Wave::Outgoing, Reg = tr::Wave::Regular;

long double Read(const char* text) { return std::strtold(text, nullptr); }

// References summed from the definitions with an independent 3j symbol,
// Bessel and Legendre code at 40 to 400 digits, for the exact binary values
// of the arguments; each part printed to 32 digits, so its nearest extended
// value is the correctly rounded one.
struct Reference {
    int m, n, mu, nu;
    const char *kd, *theta, *phi;
    tr::Wave wave;
    const char *aRe, *aIm, *bRe, *bIm;
};

const Reference References[] = {
#include "certified_references.inc"
};

TEST(CertifiedPair, EveryPartIsTheNearestExtendedValue) {
    for (const Reference& c : References) {
        const tr::Displacement d{Read(c.kd), Read(c.theta), Read(c.phi)};
        const tr::Pair pair = tr::Coefficients(c.m, c.n, c.mu, c.nu, d, c.wave);
        SCOPED_TRACE(std::to_string(c.m) + " " + std::to_string(c.n) + " " + std::to_string(c.mu) + " " +
                     std::to_string(c.nu) + " kd " + c.kd + " theta " + c.theta);
        EXPECT_EQ(pair.A.real(), Read(c.aRe));
        EXPECT_EQ(pair.A.imag(), Read(c.aIm));
        EXPECT_EQ(pair.B.real(), Read(c.bRe));
        EXPECT_EQ(pair.B.imag(), Read(c.bIm));
    }
}

// The published (E-scaled) form at the worked displacement, to 20 digits.
TEST(CertifiedPair, PublishedAndOrthonormalForms) {
    const tr::Displacement d{1.75L, 0.875L, 0.5L};
    const tr::Pair xu = tr::Coefficients(0, 1, 1, 2, d, Out, tr::Normalization::Xu);
    const auto near = [](long double value, long double want) {
        return std::fabs(value - want) <= std::fabs(want) * 1e-19L;
    };
    EXPECT_PRED2(near, xu.A.real(), 0.93061687003062628507L);
    EXPECT_PRED2(near, xu.A.imag(), 0.80576989003740895541L);
    EXPECT_PRED2(near, xu.B.real(), 0.37285688289309417095L);
    EXPECT_PRED2(near, xu.B.imag(), -0.47324791321154096296L);
    // gamma_{mu nu}/gamma_mn for (0,1,1,2): sqrt[5 * 1! * 2 / (3 * 3! * 6)] = sqrt(5/54).
    const tr::Pair plain = tr::Coefficients(0, 1, 1, 2, d, Out);
    const tr::Pair unit = tr::Coefficients(0, 1, 1, 2, d, Out, tr::Normalization::Orthonormal);
    const long double g = std::sqrt(5.0L / 54.0L);
    for (auto [value, want] : {std::pair{unit.A.real(), g * plain.A.real()},
                               {unit.A.imag(), g * plain.A.imag()},
                               {unit.B.real(), g * plain.B.real()},
                               {unit.B.imag(), g * plain.B.imag()}})
        EXPECT_LE(std::fabs(value - want), std::fabs(want) * 3e-19L) << value << " vs " << want;
}

// Zeros that the definitions make exact come out as exact +0, never as a
// rounding residue: selection rules, the poles, real sums with a real phase.
TEST(CertifiedPair, ExactZerosAreExact) {
    struct Case {
        int m, n, mu, nu;
        tr::Displacement d;
        tr::Wave wave;
        bool aRe, aIm, bRe, bIm;  // which parts vanish
    };
    const long double pi = std::numbers::pi_v<long double>;
    const Case cases[] = {
        {0, 3, 0, 5, {2.0L, 0.7L, 0.3L}, Out, false, false, true, true},     // m = mu = 0: every bhat vanishes
        {1, 3, -2, 4, {1000.0L, 0.0L, 0.2L}, Out, true, true, true, true},   // theta = 0, m != mu
        {1, 3, -2, 4, {3.0L, pi, 0.2L}, Out, true, true, true, true},        // theta = pi
        {2, 4, 2, 3, {0.01L, 0.4L, 0.9L}, Reg, false, true, true, false},    // s = 0, regular: A real, B imaginary
        {-1, 4, 2, 3, {150.0L, 2.0L, 0.0L}, Reg, false, true, true, false},  // phi = 0
        {-100, 100, -100, 100, {1000.0L, 0.0L, 0.0L}, Reg, false, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.m) + " " + std::to_string(c.n) + " " + std::to_string(c.mu) + " " +
                     std::to_string(c.nu));
        const tr::Pair pair = tr::Coefficients(c.m, c.n, c.mu, c.nu, c.d, c.wave);
        const long double parts[] = {pair.A.real(), pair.A.imag(), pair.B.real(), pair.B.imag()};
        const bool zero[] = {c.aRe, c.aIm, c.bRe, c.bIm};
        for (int i = 0; i < 4; ++i) {
            if (zero[i]) {
                EXPECT_EQ(parts[i], 0.0L) << "part " << i;
                EXPECT_FALSE(std::signbit(parts[i])) << "part " << i;
            } else {
                EXPECT_NE(parts[i], 0.0L) << "part " << i;
            }
        }
    }
}

// The index parts' integer Racah sums over factorial balls hold the exact
// reference's rationals: every a and bhat with n, nu <= 7, as balls at
// 160 bits, round to the same extended values as the rationals.
TEST(CertifiedPair, IndexPartsHoldTheExactRationals) {
    const detail::FactorialBalls f(40, 160);
    detail::Ball x;
    int nonzero = 0;
    for (int n = 0; n <= 7; ++n)
        for (int nu = 0; nu <= 7; ++nu)
            for (int m = -n; m <= n; ++m)
                for (int mu = -nu; mu <= nu; ++mu)
                    for (int p = 0; p <= n + nu; ++p) {
                        const bool a = detail::SetIndexPart(x, detail::GauntPart(m, n, mu, nu, p), f, 160);
                        const mpq_class exactA = gaunt::exact::ExactGaunt(m, n, mu, nu, p);
                        ASSERT_EQ(a, exactA != 0) << m << " " << n << " " << mu << " " << nu << " " << p;
                        if (a) { EXPECT_EQ(*detail::RoundBall(x), gaunt::exact::RoundToLongDouble(exactA)); }
                        const bool b = detail::SetIndexPart(x, detail::BHatPart(m, n, mu, nu, p), f, 160);
                        const mpq_class exactB = gaunt::exact::ExactBHat(m, n, mu, nu, p);
                        ASSERT_EQ(b, exactB != 0) << m << " " << n << " " << mu << " " << nu << " " << p;
                        if (b) { EXPECT_EQ(*detail::RoundBall(x), gaunt::exact::RoundToLongDouble(exactB)); }
                        nonzero += a + b;
                    }
    EXPECT_GT(nonzero, 10000);
}

// The rounding of a ball: the nearest value with ties to even, the
// subnormal grid, overflow to infinity, and no answer while the ball
// straddles a boundary.
TEST(CertifiedPair, BallsRoundToTheExtendedGrid) {
    detail::Ball x;
    const long double one = 1.0L, ulp = std::ldexp(1.0L, -63);
    detail::SetExtended(x, one);
    EXPECT_EQ(detail::RoundBall(x), one);
    // 1 + ulp/2 is a tie: to the even 1; 1 + 3ulp/2 goes to 1 + 2ulp.
    arb_one(x);
    detail::Ball half;
    detail::SetExtended(half, ulp / 2);
    arb_add(x, x, half, 200);
    EXPECT_EQ(detail::RoundBall(x), one);
    detail::SetExtended(x, one + ulp);
    arb_add(x, x, half, 200);
    EXPECT_EQ(detail::RoundBall(x), one + 2 * ulp);
    // A ball about the tie, however narrow, decides nothing.
    mag_set_ui_2exp_si(arb_radref(static_cast<arb_ptr>(x)), 1, -300);
    EXPECT_FALSE(detail::RoundBall(x).has_value());
    // The smallest subnormal and half of it (a tie, to the even 0).
    detail::SetExtended(x, std::ldexp(1.0L, -16445));
    EXPECT_EQ(detail::RoundBall(x), std::ldexp(1.0L, -16445));
    arb_mul_2exp_si(x, x, -1);
    EXPECT_EQ(detail::RoundBall(x), 0.0L);
    arb_set_ui(x, 1);
    arb_mul_2exp_si(x, x, 16384);
    EXPECT_EQ(detail::RoundBall(x), HUGE_VALL);
}

// The audit: the library's own value lies within half an ulp of the exact
// one, its neighbour a whole ulp further.
TEST(CertifiedPair, AuditMeasuresUlps) {
    const tr::Displacement d{150.0L, 0.0L, 0.0L};
    const tr::Pair pair = tr::Coefficients(-100, 100, -100, 100, d, Out);
    const tr::PairAudit audit = tr::AuditCoefficients(-100, 100, -100, 100, d, Out, tr::Normalization::Plain, pair);
    for (long double u : {audit.aReal, audit.aImag, audit.bReal, audit.bImag}) EXPECT_LE(std::fabs(u), 0.5L);
    EXPECT_GT(audit.precisionBits, 256);
    tr::Pair shifted = pair;
    shifted.A = {std::nextafter(pair.A.real(), HUGE_VALL), pair.A.imag()};
    const tr::PairAudit off = tr::AuditCoefficients(-100, 100, -100, 100, d, Out, tr::Normalization::Plain, shifted);
    EXPECT_NEAR(static_cast<double>(off.aReal - audit.aReal), 1.0, 1e-6);
}

// An outgoing wave at a kd too small for its order is refused, naming kd,
// the order and about the smallest kd that serves it; that kd does.
TEST(CertifiedPair, RefusesValuesBeyondTheExtendedRange) {
    const tr::Displacement tiny{1e-30L, 1.0L, 0.5L};
    cli_test::ExpectRefusal<tr::OutsideExtendedRange>(
        [&] { tr::Coefficients(3, 150, -2, 140, tiny, Out); },
        {"(3, 150, -2, 140)", "kd = 1", "e-30", "order n+nu = 290", "kd of at least about"});
    try {
        tr::Coefficients(3, 150, -2, 140, tiny, Out);
    } catch (const tr::OutsideExtendedRange& e) {
        const std::string what = e.what();
        const long double smallest = std::strtold(what.substr(what.rfind("about ") + 6).c_str(), nullptr);
        ASSERT_GT(smallest, 1e-30L);
        const tr::Pair served = tr::Coefficients(3, 150, -2, 140, {smallest * 1.5L, 1.0L, 0.5L}, Out);
        EXPECT_TRUE(std::isfinite(std::abs(served.A)));
    }
    // The regular wave at the same kd is tiny, not refused.
    EXPECT_NO_THROW(tr::Coefficients(3, 150, -2, 140, tiny, Reg));
}

}  // namespace

namespace {

// Near a pole the matrices' Legendre functions keep the digits of
// 1 - cos theta (from the half angle): at theta = 1e-8 and pi - 1e-8 the
// elements of orders |mu - m| <= 1 (the others vanish to first order in
// theta) stay close to the correctly rounded pairs.
TEST(CertifiedPair, MatricesKeepTheirDigitsNearThePoles) {
    constexpr int N = 12;
    const tr::IndexCoefficients index(N);
    const auto size = static_cast<std::size_t>(tr::MatrixSize(N));
    for (long double theta : {1e-8L, std::numbers::pi_v<long double> - 1e-8L}) {
        const tr::Displacement d{12.0L, theta, 0.7L};
        const tr::Matrices mats = tr::TranslationMatrices(index, d, Reg);
        long double worst = 0.0L;
        for (int n = 1; n <= N; ++n)
            for (int m = -n; m <= n; ++m)
                for (int nu = N - 1; nu <= N; ++nu)
                    for (int mu = -nu; mu <= nu; ++mu) {
                        if (std::abs(mu - m) > 1) continue;  // the others vanish to first order in theta
                        const tr::Pair exact = tr::Coefficients(m, n, mu, nu, d, Reg);
                        const std::size_t at = static_cast<std::size_t>(tr::MatrixIndex(n, m)) * size +
                                               static_cast<std::size_t>(tr::MatrixIndex(nu, mu));
                        for (auto [value, want] : {std::pair{mats.A[at], exact.A}, {mats.B[at], exact.B}})
                            if (want != tr::Complex{}) worst = std::max(worst, std::abs(value - want) / std::abs(want));
                    }
        // From cos theta alone the worst is 1.6e-16; the rest is the q-sums' own rounding.
        EXPECT_LT(worst, 8e-17L) << "theta = " << theta;
    }
}

}  // namespace

namespace {

// Pairs computed on several threads at once are those computed alone: the
// ball arithmetic's caches belong to each thread.
TEST(CertifiedPair, ThreadsComputeTheSamePairs) {
    const tr::Displacement d{150.0L, 0.3L, 2.0L};
    const int orders[][4] = {{-30, 40, 12, 35}, {0, 50, 0, 50}, {7, 20, -7, 33}, {-40, 40, -40, 40}};
    std::vector<tr::Pair> alone;
    for (const auto& o : orders) alone.push_back(tr::Coefficients(o[0], o[1], o[2], o[3], d, Out));
    std::vector<std::vector<tr::Pair>> together(4);
    std::vector<std::thread> threads;
    for (std::size_t t = 0; t < together.size(); ++t)
        threads.emplace_back([&, t] {
            for (const auto& o : orders) together[t].push_back(tr::Coefficients(o[0], o[1], o[2], o[3], d, Out));
        });
    for (std::thread& thread : threads) thread.join();
    for (const std::vector<tr::Pair>& pairs : together)
        for (std::size_t i = 0; i < pairs.size(); ++i) {
            EXPECT_EQ(pairs[i].A, alone[i].A);
            EXPECT_EQ(pairs[i].B, alone[i].B);
        }
}

}  // namespace

namespace {

// The published form scales by E_{mu nu}/E_mn inside the balls: a value
// near 1e-3629, which the extended type holds, is served although the
// plain value and the factor 1/(428!)^2 lie far apart in size.
TEST(CertifiedPair, PublishedFormNearTheBottomOfTheRange) {
    const tr::Displacement d{2e-4L, 1.0L, 0.5L};
    const tr::Pair plain = tr::Coefficients(-214, 214, 214, 214, d, Reg);
    const tr::Pair xu = tr::Coefficients(-214, 214, 214, 214, d, Reg, tr::Normalization::Xu);
    ASSERT_NE(xu.A, tr::Complex{});
    EXPECT_LT(std::abs(xu.A), 1e-3600L);
    // E_{mu nu}/E_mn = (nu-mu)!(n+m)!/((nu+mu)!(n-m)!) = 1/(428!)^2 here.
    const long double factor = std::exp(-2.0L * std::lgamma(429.0L));
    EXPECT_LT(std::abs(xu.A / (plain.A * factor) - 1.0L), 1e-10L);
}

}  // namespace
