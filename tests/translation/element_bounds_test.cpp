// Error bounds carried by the fast and direct walks: each bound holds the
// distance to the correctly rounded value over geometries that strain the
// sums (poles, kd far above and below the orders, both waves, every
// normalisation); certified matrices equal the certified single pairs bit
// for bit and take the fast values where their bounds decide the rounding;
// a walk without bounds writes the same bits as one with them.
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/translation/translation.h>

#include "certified.h"
#include "direct_rows.h"
#include "row_maker.h"

namespace {

namespace tr = gaunt::translation;
namespace dt = gaunt::translation::detail;
using tr::Complex;
using tr::Method;
using tr::Normalization;
using tr::Wave;

constexpr long double Pi = std::numbers::pi_v<long double>;

struct Rows {
    std::vector<Complex> A, B;
    std::vector<long double> boundA, boundB;
};

tr::Options OptionsOf(Wave w, Normalization z, Method method, tr::Accuracy accuracy = tr::Accuracy::Fast) {
    tr::Options o;
    o.wave = w;
    o.normalization = z;
    o.method = method;
    o.accuracy = accuracy;
    return o;
}

Rows Form(const tr::Plan& plan, const tr::Displacement& d, const tr::Options& o, bool withBounds) {
    const std::size_t count = plan.Rows() * plan.Columns();
    Rows out{std::vector<Complex>(count), std::vector<Complex>(count), std::vector<long double>(count, -1.0L),
             std::vector<long double>(count, -1.0L)};
    const dt::Poll poll = [] {};
    dt::RowMaker maker(plan.parts(), d, o, poll);
    maker.Form(0, plan.Rows(), out.A.data(), out.B.data(), poll,
               withBounds ? dt::ElementBounds{out.boundA.data(), out.boundB.data()} : dt::ElementBounds{});
    return out;
}

struct Geometry {
    long double kd, theta, phi;
    Wave wave;
    Normalization z;
    int N;
};

std::string Describe(const Geometry& g) {
    return "kd " + std::to_string(static_cast<double>(g.kd)) + " theta " +
           std::to_string(static_cast<double>(g.theta)) + (g.wave == Wave::Regular ? " regular" : " outgoing") +
           " normalization " + std::to_string(static_cast<int>(g.z)) + " N " + std::to_string(g.N);
}

const Geometry Geometries[] = {
    {0.5L, 0.7L, 0.3L, Wave::Outgoing, Normalization::Plain, 5},
    {5.0L, 0.0L, 0.0L, Wave::Regular, Normalization::Plain, 5},
    {50.0L, 0.0L, 0.0L, Wave::Regular, Normalization::Orthonormal, 5},
    {500.0L, 0.0L, 0.0L, Wave::Regular, Normalization::Plain, 5},
    {500.0L, 1e-8L, 1.1L, Wave::Outgoing, Normalization::Orthonormal, 5},
    {50.0L, Pi - 1e-9L, 2.0L, Wave::Outgoing, Normalization::Xu, 5},
    {5.0L, Pi / 2, -0.4L, Wave::Regular, Normalization::Xu, 5},
    {1e-3L, 2.5L, 0.9L, Wave::Outgoing, Normalization::Orthonormal, 5},
    {1e-3L, 1.2L, 0.9L, Wave::Regular, Normalization::Plain, 5},
    {20.0L, Pi, 0.0L, Wave::Outgoing, Normalization::Plain, 5},
    {7.3L, 2.2L, 5.0L, Wave::Outgoing, Normalization::Plain, 6},
    {300.0L, 3.1415L, 0.3L, Wave::Outgoing, Normalization::Orthonormal, 6},
};

TEST(ElementBounds, HoldTheDistanceToTheCertifiedValues) {
    for (const Geometry& g : Geometries) {
        SCOPED_TRACE(Describe(g));
        const tr::Plan plan(g.N);
        const tr::Displacement d{g.kd, g.theta, g.phi};
        const Rows direct = Form(plan, d, OptionsOf(g.wave, g.z, Method::Direct), true);
        const Rows fast = Form(plan, d, OptionsOf(g.wave, g.z, Method::Fast), true);
        long double worstDirect = 0, worstFast = 0;
        for (std::size_t r = 0; r < plan.Rows(); ++r)
            for (std::size_t c = 0; c < plan.Columns(); ++c) {
                const int n = dt::DegreeOf(r), m = static_cast<int>(r) - n * (n + 1) + 1;
                const int nu = dt::DegreeOf(c), mu = static_cast<int>(c) - nu * (nu + 1) + 1;
                const tr::Pair exact = dt::CertifiedPair(m, n, mu, nu, d, g.wave, g.z);
                const std::size_t at = r * plan.Columns() + c;
                for (const auto& [rows, worst] : {std::pair{&direct, &worstDirect}, std::pair{&fast, &worstFast}}) {
                    const long double errorA = std::abs(rows->A[at] - exact.A),
                                      errorB = std::abs(rows->B[at] - exact.B);
                    const std::string where = std::string(rows == &direct ? "direct" : "fast") +
                                              " at (n, m, nu, mu) = (" + std::to_string(n) + ", " + std::to_string(m) +
                                              ", " + std::to_string(nu) + ", " + std::to_string(mu) + ")";
                    EXPECT_LE(errorA, rows->boundA[at]) << "A " << where;
                    EXPECT_LE(errorB, rows->boundB[at]) << "B " << where;
                    if (rows->boundA[at] > 0) *worst = std::max(*worst, errorA / rows->boundA[at]);
                    if (rows->boundB[at] > 0) *worst = std::max(*worst, errorB / rows->boundB[at]);
                }
            }
        // Bounds that held only by being vast would say nothing: the worst
        // error is a fair share of its bound on each path.
        EXPECT_GT(worstDirect, 1e-3L);
        EXPECT_GT(worstFast, 1e-7L);
    }
}

}  // namespace

namespace {

bool SameBits(const Complex& u, const Complex& v) {
    const long double parts[] = {u.real(), u.imag(), v.real(), v.imag()};
    return std::memcmp(&parts[0], &parts[2], 10) == 0 && std::memcmp(&parts[1], &parts[3], 10) == 0;
}

// Rectangular plans reach the rotation's held rows and both orders of the
// index parts; the poles give exact zeros, kd = 500 the q-sums' cancellation.
TEST(ElementBounds, LeaveTheValuesBitsAsTheyWere) {
    for (const Geometry& g : {Geometries[0], Geometries[3], Geometries[5], Geometries[7]})
        for (const Method method : {Method::Direct, Method::Fast}) {
            SCOPED_TRACE(Describe(g) + (method == Method::Direct ? " direct" : " fast"));
            const tr::Plan plan(g.N, g.N - 2);
            const tr::Displacement d{g.kd, g.theta, g.phi};
            const Rows with = Form(plan, d, OptionsOf(g.wave, g.z, method), true);
            const Rows without = Form(plan, d, OptionsOf(g.wave, g.z, method), false);
            for (std::size_t k = 0; k < with.A.size(); ++k) {
                ASSERT_TRUE(SameBits(with.A[k], without.A[k])) << k;
                ASSERT_TRUE(SameBits(with.B[k], without.B[k])) << k;
                ASSERT_GE(with.boundA[k], 0.0L) << k;  // every element's bound written
                ASSERT_GE(with.boundB[k], 0.0L) << k;
            }
        }
}

TEST(CertifiedMatrices, EqualTheCertifiedPairsBitForBit) {
    for (const Geometry& g : {Geometries[1], Geometries[4], Geometries[5], Geometries[8]})
        for (const Method method : {Method::Direct, Method::Fast}) {
            SCOPED_TRACE(Describe(g) + (method == Method::Direct ? " direct" : " fast"));
            const tr::Plan plan(4, 3);
            const tr::Displacement d{g.kd, g.theta, g.phi};
            const tr::Options o = OptionsOf(g.wave, g.z, method, tr::Accuracy::Certified);
            const std::size_t count = plan.Rows() * plan.Columns();
            std::vector<Complex> A(count), B(count);
            std::vector<long double> boundA(count), boundB(count);
            const dt::Poll poll = [] {};
            dt::RowMaker maker(plan.parts(), d, o, poll);
            maker.Form(0, plan.Rows(), A.data(), B.data(), poll, {boundA.data(), boundB.data()});
            // The exact zeros are kept from the fast values, every other
            // element is taken again.
            std::size_t zeros = 0;
            for (std::size_t r = 0; r < plan.Rows(); ++r)
                for (std::size_t c = 0; c < plan.Columns(); ++c) {
                    const int n = dt::DegreeOf(r), m = static_cast<int>(r) - n * (n + 1) + 1;
                    const int nu = dt::DegreeOf(c), mu = static_cast<int>(c) - nu * (nu + 1) + 1;
                    const tr::Pair exact = dt::CertifiedPair(m, n, mu, nu, d, g.wave, g.z);
                    const std::size_t at = r * plan.Columns() + c;
                    EXPECT_TRUE(SameBits(A[at], exact.A)) << "A " << n << " " << m << " " << nu << " " << mu;
                    EXPECT_TRUE(SameBits(B[at], exact.B)) << "B " << n << " " << m << " " << nu << " " << mu;
                    zeros += exact.A == Complex{} && exact.B == Complex{};
                }
            EXPECT_EQ(maker.Elements(), count);
            EXPECT_GE(maker.Recomputed(), count - zeros);
            if (g.theta == 0.0L) { EXPECT_LT(maker.Recomputed(), count); }
        }
}

}  // namespace

namespace {

// The report of a request: the largest bound relative to its row's norm
// covers the errors measured against the certified values, leaves the
// matrices as they are without it, and under the certified accuracy
// shrinks to about an ulp; in double the same report comes back.
// Regular waves at order 4 are served by rotation (method fast) and by the
// q-sums (direct).
TEST(MatricesReport, CoversTheErrorsRelativeToTheirRows) {
    const tr::Plan plan(4);
    const tr::Displacement ds[] = {{0.5L, 0.7L, 0.3L}, {500.0L, 0.0L, 0.0L}, {7.3L, 2.2L, 5.0L}};
    for (const Method method : {Method::Fast, Method::Direct}) {
        SCOPED_TRACE(method == Method::Direct ? "direct" : "fast");
        const tr::Options o = OptionsOf(Wave::Regular, Normalization::Orthonormal, method);
        const std::size_t each = plan.Rows() * plan.Columns();
        std::vector<Complex> A(3 * each), B(3 * each), plainA(3 * each), plainB(3 * each);
        std::vector<long double> report(3, -1.0L);
        tr::Matrices(plan, ds, o, A, B, report);
        tr::Matrices(plan, ds, o, plainA, plainB);
        for (std::size_t k = 0; k < A.size(); ++k) ASSERT_TRUE(SameBits(A[k], plainA[k]) && SameBits(B[k], plainB[k]));
        for (std::size_t i = 0; i < 3; ++i) {
            long double worst = 0.0L;
            for (std::size_t r = 0; r < plan.Rows(); ++r) {
                long double norm = 0.0L, error = 0.0L;
                for (std::size_t c = 0; c < plan.Columns(); ++c) {
                    const std::size_t at = i * each + r * plan.Columns() + c;
                    const int n = dt::DegreeOf(r), m = static_cast<int>(r) - n * (n + 1) + 1;
                    const int nu = dt::DegreeOf(c), mu = static_cast<int>(c) - nu * (nu + 1) + 1;
                    const tr::Pair exact = dt::CertifiedPair(m, n, mu, nu, ds[i], o.wave, o.normalization);
                    norm += std::norm(A[at]) + std::norm(B[at]);
                    error = std::max({error, std::abs(A[at] - exact.A), std::abs(B[at] - exact.B)});
                }
                worst = std::max(worst, error / std::sqrt(norm));
            }
            // Covered, and not by a bound so vast it says nothing; kd = 500
            // along z loses digits to cancellation (about 1e-12 of the row
            // by rotation, 5e-14 by the q-sums), and the report shows it.
            EXPECT_LE(worst, report[i]) << i;
            EXPECT_LT(report[i], 1e5L * worst + 1e-18L) << i;
            if (i == 1) {
                EXPECT_GT(report[i], 1e-14L);
            } else {
                EXPECT_LT(report[i], 1e-15L) << i;
            }
        }
        std::vector<tr::DoubleComplex> a(3 * each), b(3 * each);
        std::vector<long double> doubleReport(3);
        tr::Matrices(plan, ds, o, a, b, doubleReport);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_NEAR(doubleReport[i], report[i], 1e-6L * report[i]);

        tr::Options certified = o;
        certified.accuracy = tr::Accuracy::Certified;
        tr::Matrices(plan, ds, certified, A, B, report);
        for (std::size_t i = 0; i < 3; ++i) EXPECT_LE(report[i], 0x1p-64L) << i;
    }
}

TEST(MatricesReport, RefusesTooShortAReport) {
    const tr::Plan plan(2);
    const tr::Displacement ds[] = {{1.0L, 0.5L, 0.0L}, {2.0L, 0.5L, 0.0L}};
    std::vector<Complex> A(2 * 64), B(2 * 64);
    std::vector<long double> report(1);
    EXPECT_THROW(tr::Matrices(plan, ds, tr::Options{}, A, B, report), std::invalid_argument);
}

}  // namespace
