// Whole matrices by the recurrences: against the direct q-sums at small
// orders in every region (both poles and near them, kd below and above the
// orders, non-square), against the rotation at order 40, exact zeros on
// the axis, the sinks that take them, and the poll.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/translation/translation.h>

#include "recurrence.h"
#include "rotated_translation.h"
#include "translation_cases.h"

namespace {

namespace tr = gaunt::translation;
namespace dt = gaunt::translation::detail;
using tr::Complex;
using tr::Wave;

constexpr long double Pi = std::numbers::pi_v<long double>;

std::size_t Size(int N) { return static_cast<std::size_t>(tr::MatrixSize(N)); }

struct Matrices {
    std::vector<Complex> A, B;
};

// Orthonormal whole matrices by the recurrence.
Matrices ByRecurrence(int Nrows, int Ncols, const tr::Displacement& d, Wave w) {
    Matrices r{std::vector<Complex>(Size(Nrows) * Size(Ncols)), std::vector<Complex>(Size(Nrows) * Size(Ncols))};
    dt::RecurrenceOutput out{0, Size(Nrows), Size(Ncols), r.A.data(), r.B.data()};
    dt::MatricesByRecurrence(Nrows, Ncols, d, w, out, [] {});
    return r;
}

Matrices ByPlan(int Nrows, int Ncols, const tr::Displacement& d, Wave w, tr::Method method,
                tr::Normalization z = tr::Normalization::Orthonormal) {
    const tr::Plan plan(Nrows, Ncols);
    Matrices r{std::vector<Complex>(plan.Rows() * plan.Columns()), std::vector<Complex>(plan.Rows() * plan.Columns())};
    tr::Options o;
    o.wave = w;
    o.method = method;
    o.normalization = z;
    tr::Matrices(plan, std::span(&d, 1), o, r.A, r.B);
    return r;
}

Matrices ByRotation(int Nrows, int Ncols, const tr::Displacement& d, Wave w) {
    const std::size_t C = Size(Ncols);
    Matrices r{std::vector<Complex>(Size(Nrows) * C), std::vector<Complex>(Size(Nrows) * C)};
    dt::RowsByRotation(Nrows, Ncols, d, w, 0, tr::MatrixSize(Nrows),
                       [&](int row, const Complex* a, const Complex* b) {
                           std::copy(a, a + C, r.A.begin() + static_cast<std::ptrdiff_t>(row * C));
                           std::copy(b, b + C, r.B.begin() + static_cast<std::ptrdiff_t>(row * C));
                       },
                       {});
    return r;
}

struct Errors {
    long double row = 0.0L;      // the worst error of an element over the norm of its row of [A B]
    long double element = 0.0L;  // the worst relative error of the elements above 1e-3 of their row
};

Errors Compare(const Matrices& x, const Matrices& reference, std::size_t columns, std::string* where) {
    Errors worst;
    const std::size_t rows = reference.A.size() / columns;
    for (std::size_t r = 0; r < rows; ++r) {
        long double norm = 0.0L;
        for (std::size_t c = 0; c < columns; ++c)
            norm += std::norm(reference.A[r * columns + c]) + std::norm(reference.B[r * columns + c]);
        norm = std::sqrt(norm);
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t at = r * columns + c;
            for (const auto& [value, exact] :
                 {std::pair{x.A[at], reference.A[at]}, std::pair{x.B[at], reference.B[at]}}) {
                const long double e = std::abs(value - exact);
                if (!(e <= worst.row * norm)) {
                    worst.row = e / norm;
                    *where = "row " + std::to_string(r) + " column " + std::to_string(c);
                }
                if (std::abs(exact) > 1e-3L * norm) worst.element = std::max(worst.element, e / std::abs(exact));
            }
        }
    }
    return worst;
}

using translation_test::Case;
using translation_test::Name;

// Small orders (the reference sums are slow) in every region of the
// recurrences: kd below, near and above the orders, both poles and near
// them, non-square both ways, both waves.
TEST(Recurrence, MatchesDirectSums) {
    const Case cases[] = {
        {6, 6, 0.5L, 0.7L, 0.4L, Wave::Outgoing},   {6, 5, 0.5L, 1.9L, -2.0L, Wave::Outgoing},
        {5, 7, 3.0L, 1e-9L, 0.4L, Wave::Outgoing},  {5, 7, 3.0L, Pi - 1e-7L, 1.0L, Wave::Outgoing},
        {7, 7, 12.0L, 0.0L, 0.3L, Wave::Outgoing},  {7, 7, 12.0L, Pi, 0.3L, Wave::Outgoing},
        {8, 4, 25.0L, 2.5L, 5.5L, Wave::Outgoing},  {4, 8, 50.0L, 1.2L, 0.0L, Wave::Outgoing},
        {9, 9, 0.75L, 1.1L, 0.4L, Wave::Regular},   {9, 9, 0.75L, 1.1L, 0.4L, Wave::Outgoing},
        {1, 3, 2.0L, 0.3L, 0.2L, Wave::Outgoing},   {3, 1, 2.0L, 2.8L, 0.2L, Wave::Outgoing},
        {10, 10, 20.0L, 0.9L, 2.2L, Wave::Regular}, {12, 12, 40.0L, 1.6L, -1.0L, Wave::Outgoing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c));
        const tr::Displacement d{c.kd, c.theta, c.phi};
        const Matrices reference = ByPlan(c.Nrows, c.Ncols, d, c.wave, tr::Method::Direct);
        std::string where;
        const Errors e = Compare(ByRecurrence(c.Nrows, c.Ncols, d, c.wave), reference, Size(c.Ncols), &where);
        EXPECT_LE(e.row, 4e-18L) << where;
        EXPECT_LE(e.element, 1e-15L);
    }
}

// At order 40 against the rotation, which holds every element to a few
// units of its row; the large elements to their own digits. kd up to the
// order, where plans take the recurrence.
TEST(Recurrence, MatchesRotationAtOrder40) {
    for (const tr::Displacement d : {tr::Displacement{0.5L, 2.2L, 1.0L}, tr::Displacement{40.0L, 0.6L, -2.5L}}) {
        SCOPED_TRACE("kd = " + std::to_string(static_cast<double>(d.kd)));
        std::string where;
        const Errors e =
            Compare(ByRecurrence(40, 40, d, Wave::Outgoing), ByRotation(40, 40, d, Wave::Outgoing), Size(40), &where);
        EXPECT_LE(e.row, 1e-17L) << where;
        EXPECT_LE(e.element, 1e-15L);
    }
}

// On the axis the translation is diagonal in the order: every element with
// m != mu exactly 0, as the direct sums have it.
TEST(Recurrence, AxisKeepsExactZeros) {
    for (const long double theta : {0.0L, Pi})
        for (const Wave w : {Wave::Outgoing, Wave::Regular}) {
            const int N = 6;
            const Matrices r = ByRecurrence(N, N, {4.5L, theta, 0.8L}, w);
            for (int n = 1; n <= N; ++n)
                for (int m = -n; m <= n; ++m)
                    for (int nu = 1; nu <= N; ++nu)
                        for (int mu = -nu; mu <= nu; ++mu) {
                            if (mu == m) continue;
                            const std::size_t at = Size(N) * static_cast<std::size_t>(tr::MatrixIndex(n, m)) +
                                                   static_cast<std::size_t>(tr::MatrixIndex(nu, mu));
                            EXPECT_EQ(r.A[at], Complex{}) << n << " " << m << " " << nu << " " << mu;
                            EXPECT_EQ(r.B[at], Complex{}) << n << " " << m << " " << nu << " " << mu;
                        }
        }
}

// A range of rows is the same rows of the whole matrices: ranges that start
// and end inside a degree, cover only the transposed part (rows of low
// degree) or only high degrees, in both non-square shapes.
TEST(Recurrence, RowRangesAreSlicesOfTheWhole) {
    const tr::Displacement d{7.5L, 1.3L, 0.9L};
    for (const auto& [Nrows, Ncols] : {std::pair{7, 5}, std::pair{5, 7}}) {
        const std::size_t C = Size(Ncols);
        const Matrices whole = ByRecurrence(Nrows, Ncols, d, Wave::Outgoing);
        for (const auto& [first, end] : {std::pair<std::size_t, std::size_t>{0, 3}, {5, 6}, {10, 30}, {20, 35}}) {
            if (end > Size(Nrows)) continue;
            std::vector<Complex> A((end - first) * C), B((end - first) * C);
            dt::MatricesByRecurrence(Nrows, Ncols, d, Wave::Outgoing, {first, end, C, A.data(), B.data()}, [] {});
            for (std::size_t k = 0; k < A.size(); ++k) {
                ASSERT_EQ(A[k], whole.A[first * C + k]) << Nrows << "x" << Ncols << " rows " << first << ".." << end;
                ASSERT_EQ(B[k], whole.B[first * C + k]) << Nrows << "x" << Ncols << " rows " << first << ".." << end;
            }
        }
    }
}

// Through a plan, whole matrices (and all rows at once) take the
// recurrence for outgoing waves from order 16 and with kd up to the order:
// in every normalisation they match the direct sums, the structural zeros
// of B included, also non-square, and in double.
TEST(Recurrence, PlanSinksMatchDirectSums) {
    const tr::Displacement d{4.5L, 2.0L, -0.7L};
    for (const tr::Normalization z : {tr::Normalization::Plain, tr::Normalization::Xu, tr::Normalization::Orthonormal})
        for (const auto& [Nrows, Ncols] : {std::pair{16, 18}, std::pair{18, 16}}) {
            SCOPED_TRACE(std::to_string(Nrows) + "x" + std::to_string(Ncols));
            const Matrices fast = ByPlan(Nrows, Ncols, d, Wave::Outgoing, tr::Method::Fast, z);
            if (z == tr::Normalization::Orthonormal) {
                const Matrices own = ByRecurrence(Nrows, Ncols, d, Wave::Outgoing);
                EXPECT_EQ(fast.A, own.A);
                for (std::size_t k = 0; k < own.B.size(); ++k)
                    if (fast.B[k] != Complex{}) { ASSERT_EQ(fast.B[k], own.B[k]) << "element " << k; }
            }
            const Matrices direct = ByPlan(Nrows, Ncols, d, Wave::Outgoing, tr::Method::Direct, z);
            std::string where;
            const Errors e = Compare(fast, direct, Size(Ncols), &where);
            EXPECT_LE(e.row, 1e-17L) << where;
            for (std::size_t k = 0; k < direct.B.size(); ++k)
                if (direct.B[k] == Complex{}) { ASSERT_EQ(fast.B[k], Complex{}) << "element " << k; }

            const tr::Plan plan(Nrows, Ncols);
            tr::Options o;
            o.normalization = z;
            std::vector<Complex> A(fast.A.size()), B(fast.B.size());
            tr::Rows(plan, d, o, 0, plan.Rows(), A, B);
            EXPECT_EQ(A, fast.A);
            EXPECT_EQ(B, fast.B);

            // In double, the recurrence writes each element rounded once
            // from its extended value.
            std::vector<tr::DoubleComplex> a(A.size()), b(B.size());
            tr::Matrices(plan, std::span(&d, 1), o, std::span(a), std::span(b));
            for (std::size_t k = 0; k < a.size(); ++k) {
                ASSERT_EQ(a[k], tr::ToDouble(fast.A[k])) << "element " << k;
                ASSERT_EQ(b[k], tr::ToDouble(fast.B[k])) << "element " << k;
            }
        }
}

// The work polls as it goes: a stop asked for at any point ends it.
TEST(Recurrence, StopsWhenThePollThrows) {
    const int N = 12;
    std::vector<Complex> A(Size(N) * Size(N)), B(A.size());
    int polls = 0;
    dt::MatricesByRecurrence(N, N, {3.0L, 1.0L, 0.5L}, Wave::Outgoing, {0, Size(N), Size(N), A.data(), B.data()},
                             [&] { ++polls; });
    EXPECT_GE(polls, 4 * N);  // at least every row degree of every column degree's three passes
    for (const int at : {1, polls / 2, polls}) {
        int count = 0;
        EXPECT_THROW(dt::MatricesByRecurrence(N, N, {3.0L, 1.0L, 0.5L}, Wave::Outgoing,
                                              {0, Size(N), Size(N), A.data(), B.data()},
                                              [&] {
                                                  if (++count == at) throw tr::Stopped("stop");
                                              }),
                     tr::Stopped)
            << "poll " << at << " of " << polls;
    }
    // Through a plan: the caller's stop request.
    const tr::Plan plan(30);
    tr::Options o;
    o.stopRequested = [] { return true; };
    const tr::Displacement d{3.0L, 1.0L, 0.5L};
    std::vector<Complex> wholeA(plan.Rows() * plan.Columns()), wholeB(wholeA.size());
    EXPECT_THROW(tr::Matrices(plan, std::span(&d, 1), o, wholeA, wholeB), tr::Stopped);
}

}  // namespace
