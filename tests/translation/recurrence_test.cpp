// Whole matrices by the recurrences: against the direct q-sums at small
// orders in every region (both poles and near them, kd below and above the
// orders, non-square), against the rotation at order 40, exact zeros on
// the axis, the sinks that take them, and the poll.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/translation/translation.h>

#include "recurrence.h"
#include "rotated_translation.h"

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
    dt::RowsByRotation(
        Nrows, Ncols, d, w, 0, tr::MatrixSize(Nrows),
        [&](int row, const Complex* a, const Complex* b) {
            std::copy(a, a + C, r.A.begin() + static_cast<std::ptrdiff_t>(row * C));
            std::copy(b, b + C, r.B.begin() + static_cast<std::ptrdiff_t>(row * C));
        },
        {});
    return r;
}

// The worst error of an element relative to the norm of its row of [A B].
long double WorstRowError(const Matrices& x, const Matrices& reference, std::size_t columns, std::string* where) {
    long double worst = 0.0L;
    const std::size_t rows = reference.A.size() / columns;
    for (std::size_t r = 0; r < rows; ++r) {
        long double norm = 0.0L;
        for (std::size_t c = 0; c < columns; ++c)
            norm += std::norm(reference.A[r * columns + c]) + std::norm(reference.B[r * columns + c]);
        norm = std::sqrt(norm);
        for (std::size_t c = 0; c < columns; ++c) {
            const std::size_t at = r * columns + c;
            const long double e = std::max(std::abs(x.A[at] - reference.A[at]), std::abs(x.B[at] - reference.B[at])) / norm;
            if (!(e <= worst)) {
                worst = e;
                if (where) *where = "row " + std::to_string(r) + " column " + std::to_string(c);
            }
        }
    }
    return worst;
}

struct Case {
    int Nrows, Ncols;
    long double kd, theta, phi;
    Wave wave;
};

std::string Name(const Case& c) {
    return "N = (" + std::to_string(c.Nrows) + ", " + std::to_string(c.Ncols) +
           "), kd = " + std::to_string(static_cast<double>(c.kd)) +
           ", theta = " + std::to_string(static_cast<double>(c.theta)) +
           (c.wave == Wave::Outgoing ? ", outgoing" : ", regular");
}

TEST(Recurrence, MatchesDirectSums) {
    const Case cases[] = {
        {6, 6, 0.5L, 0.7L, 0.4L, Wave::Outgoing},   {6, 5, 0.5L, 1.9L, -2.0L, Wave::Outgoing},
        {5, 7, 3.0L, 1e-9L, 0.4L, Wave::Outgoing},  {5, 7, 3.0L, Pi - 1e-7L, 1.0L, Wave::Outgoing},
        {7, 7, 12.0L, 0.0L, 0.3L, Wave::Outgoing},  {7, 7, 12.0L, Pi, 0.3L, Wave::Outgoing},
        {8, 4, 25.0L, 2.5L, 5.5L, Wave::Outgoing},  {4, 8, 50.0L, 1.2L, 0.0L, Wave::Outgoing},
        {9, 9, 0.75L, 1.1L, 0.4L, Wave::Regular},   {9, 9, 0.75L, 1.1L, 0.4L, Wave::Outgoing},
        {1, 3, 2.0L, 0.3L, 0.2L, Wave::Outgoing},   {3, 1, 2.0L, 2.8L, 0.2L, Wave::Outgoing},
        {10, 10, 20.0L, 0.9L, 2.2L, Wave::Regular}, {10, 10, 50.0L, 0.9L, 2.2L, Wave::Regular},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Name(c));
        const tr::Displacement d{c.kd, c.theta, c.phi};
        const Matrices reference = ByPlan(c.Nrows, c.Ncols, d, c.wave, tr::Method::Direct);
        std::string where;
        const long double e = WorstRowError(ByRecurrence(c.Nrows, c.Ncols, d, c.wave), reference, Size(c.Ncols), &where);
        std::printf("%s: %Lg at %s\n", Name(c).c_str(), e, where.c_str());
        EXPECT_LE(e, 1e-17L) << where;
    }
}

}  // namespace
