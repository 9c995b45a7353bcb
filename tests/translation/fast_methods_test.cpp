// The fast methods of the translation: Wigner's d against its closed sum and
// its orthogonality, the coaxial coefficients and the rotated rows against the
// direct q-sums (orthonormal form), exact zeros at the poles, apply against
// the reference matrix times random vectors, refusals and the poll.
#include <cmath>
#include <numbers>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/translation/translation.h>

#include "coaxial.h"
#include "expect_refusal.h"
#include "legendre.h"
#include "rotated_translation.h"
#include "translation_cases.h"
#include "rotation.h"

namespace {

namespace tr = gaunt::translation;
namespace dt = gaunt::translation::detail;
using tr::Complex;
using tr::Wave;

// The long double nearest to pi. Tests that pass it unchanged as theta mean the south pole itself,
// and expect exact zeros there.
constexpr long double Pi = std::numbers::pi_v<long double>;

// The empty loop gives 1 for k = 0 and 1, and also for negative k, so WignerSum has to drop terms
// with negative arguments itself. The largest value it asks for is 20! (j = x = 10), about 2.4e18,
// which a 64-bit significand holds exactly.
long double Factorial(int k) {
    long double r = 1.0L;
    for (int i = 2; i <= k; ++i) r *= static_cast<long double>(i);
    return r;
}

// d^j_{xy}(beta) as the finite sum over k (Wigner's formula).
long double WignerSum(int j, int x, int y, long double beta) {
    long double sum = 0.0L;
    for (int k = 0; k <= 2 * j; ++k) {
        // Drops the k for which a factorial in the denominator would have a negative argument. For
        // j = 1, x = 1, y = 0 only k = 0 stays, and the sum is -sqrt(2) cos(beta/2) sin(beta/2).
        if (j + y - k < 0 || j - k - x < 0 || k - y + x < 0) continue;
        const long double term = std::sqrt(Factorial(j + x) * Factorial(j - x) * Factorial(j + y) * Factorial(j - y)) /
                                 (Factorial(j + y - k) * Factorial(k) * Factorial(j - k - x) * Factorial(k - y + x));
        // After the skip above both exponents are sums of two non-negative numbers, (j + y - k) +
        // (j - k - x) and k + (k - y + x), so no negative power of a tiny sine or cosine arises
        // near the poles. The parity test likewise sees no negative remainder.
        sum += ((k - y + x) % 2 == 0 ? term : -term) * std::pow(std::cos(beta / 2), 2 * j - 2 * k + y - x) *
               std::pow(std::sin(beta / 2), 2 * k - y + x);
    }
    return sum;
}

TEST(WignerD, MatchesTheClosedSum) {
    for (const long double beta : {1e-7L, 0.7L, 1.9L, Pi - 1e-5L}) {
        SCOPED_TRACE("theta = " + std::to_string(static_cast<double>(beta)));
        dt::WignerD d(beta, 150);
        for (int j = 0; j <= 10; ++j) {
            // Advance moves to the next degree and returns it, the first call giving 0. It is
            // called once per j, since d(x, y) reads the current block only; a slipped count ends
            // the test before a wrong block is compared.
            ASSERT_EQ(d.Advance(), j);
            for (int x = -j; x <= j; ++x)
                for (int y = -j; y <= j; ++y)
                    EXPECT_LE(std::fabs(d(x, y) - WignerSum(j, x, y, beta)), 1e-17L) << j << " " << x << " " << y;
        }
    }
}

// Each block is orthogonal, also where the recurrence has run far: degree
// 150. Close to a pole (theta = 0.02) the recurrence's two solutions are
// nearly alike and rounding errors add up with the degree: there the bound
// is looser (measured 3.3e-16).
TEST(WignerD, BlocksStayOrthogonal) {
    const struct {
        long double beta, bound;
    } cases[] = {{1e-6L, 2e-18L}, {0.02L, 5e-16L}, {1.3L, 2e-17L}, {Pi - 1e-6L, 2e-18L}};
    for (const auto& c : cases) {
        dt::WignerD d(c.beta, 150);
        // Steps through the blocks of degree 0 to 149 and stops once degree 150 is current; the
        // empty body is enough because only that last block is examined.
        while (d.Advance() < 150) {}
        const int n = 150;
        long double worst = 0.0L;
        // A sample of the 301 x 301 products of rows: 43 values of x and 61 of y. The strides 7
        // and 5 meet every 35 orders, so nine pairs have x == y and test the unit length, the
        // others test orthogonality.
        for (int x = -n; x <= n; x += 7)
            for (int y = -n; y <= n; y += 5) {
                long double dot = 0.0L;
                for (int k = -n; k <= n; ++k) dot += d(x, k) * d(y, k);
                worst = std::max(worst, std::fabs(dot - (x == y ? 1.0L : 0.0L)));
            }
        EXPECT_LT(worst, c.bound) << "theta = " << static_cast<double>(c.beta);
    }
}

TEST(WignerD, PolesAreExact) {
    // The cosine of half the rounded Pi is tiny but not zero, so south can hold exact zeros only
    // if the class treats this argument as the pole.
    dt::WignerD north(0.0L, 6), south(Pi, 6);
    for (int j = 0; j <= 6; ++j) {
        north.Advance();
        south.Advance();
        for (int x = -j; x <= j; ++x)
            for (int y = -j; y <= j; ++y) {
                EXPECT_EQ(north(x, y), x == y ? 1.0L : 0.0L);
                // At the south pole only the antidiagonal remains, with sign (-1)^(j + x). For j =
                // 1 the elements (1, -1), (0, 0) and (-1, 1) are 1, -1 and 1.
                EXPECT_EQ(south(x, y), x == -y ? ((j + x) % 2 == 0 ? 1.0L : -1.0L) : 0.0L);
            }
    }
}

// The folded block against the plain one, both halves of each sign of k,
// at the poles (where the folding must keep the exact zeros) and on either
// side of pi/2 (the side beyond is computed at pi - theta).
TEST(WignerD, FoldIsThePlainBlockFolded) {
    for (const long double beta : {0.0L, 0.4L, 2.2L, Pi}) {
        SCOPED_TRACE("theta = " + std::to_string(static_cast<double>(beta)));
        dt::WignerD d(beta, 40);
        for (int j = 0; j <= 40; ++j) {
            // Runs for every j, before the skip below, because the blocks can only be reached one
            // after another; the comparison itself is made at j = 0, 1, 13, 26 and 39.
            d.Advance();
            if (j % 13 != 0 && j != 1) continue;
            // Fold writes two row-major squares of side j + 1, with x and k from 0 to j. Negative
            // k is folded into the columns and negative x is not stored.
            const auto side = static_cast<std::size_t>(j + 1);
            std::vector<long double> plus(side * side), minus(side * side);
            d.Fold(plus.data(), minus.data());
            for (int x = 0; x <= j; ++x)
                for (int k = 0; k <= j; ++k) {
                    // The sign (-1)^k goes with the element at -k. In column k = 0 both elements
                    // are the same one, so plus holds 2 d(x, 0), not halved, and minus holds zero.
                    const long double sign = k % 2 == 0 ? 1.0L : -1.0L;
                    const std::size_t at = static_cast<std::size_t>(x) * side + static_cast<std::size_t>(k);
                    // Equality without a tolerance: Fold has to round as this one addition of two
                    // stored elements does. A rearranged formula, even a more accurate one, could
                    // fail here.
                    EXPECT_EQ(plus[at], d(x, k) + sign * d(x, -k)) << j << " " << x << " " << k;
                    EXPECT_EQ(minus[at], d(x, k) - sign * d(x, -k)) << j << " " << x << " " << k;
                }
        }
    }
}

// Extends the library's ratio to negative orders by the reciprocal, so that the library function
// is called with s >= 0 only.
long double OrderRatio(int p, int s) { return s >= 0 ? dt::OrderRatio(p, s) : 1.0L / dt::OrderRatio(p, -s); }

// gamma_{mu nu}/gamma_mn: the plain coefficients into the orthonormal form.
long double Orthonormal(int m, int n, int mu, int nu) {
    // Taken to long double first, so that the products below are not formed in int. Both degrees
    // must be at least 1, as either one at zero makes the denominator vanish.
    const long double N = n, Nu = nu;
    // Equal index pairs give a factor of 1. For n = 1, nu = 2 the degrees alone contribute (5 * 1
    // * 2) / (3 * 2 * 3) = 5/9 under the root, before the two order ratios.
    return std::sqrt((2.0L * Nu + 1.0L) * N * (N + 1.0L) * OrderRatio(nu, mu) /
                     ((2.0L * N + 1.0L) * Nu * (Nu + 1.0L) * OrderRatio(n, m)));
}

// The reference rows: the direct q-sums in the orthonormal form.
struct Reference {
    int Nrows, Ncols;
    std::vector<Complex> A, B;  // row-major
    Reference(int nr, int nc, const tr::Displacement& d, Wave w)
        : Nrows(nr), Ncols(nc), A(Size(nr) * Size(nc)), B(Size(nr) * Size(nc)) {
        // Each element takes its own q-sum, with nothing shared between neighbours. At orders 9
        // and 9 that is 99 * 99 = 9801 calls, which is why the cases stay small.
        for (int n = 1; n <= nr; ++n)
            for (int m = -n; m <= n; ++m)
                for (int nu = 1; nu <= nc; ++nu)
                    for (int mu = -nu; mu <= nu; ++mu) {
                        const tr::Pair p = tr::Coefficients(m, n, mu, nu, d, w);
                        const long double g = Orthonormal(m, n, mu, nu);
                        // Row (n, m), column (nu, mu). With nc = 3 a row has 15 elements, so (n,
                        // m) = (2, -1), which is row 4, starts at 60.
                        const std::size_t at = Size(nc) * tr::MatrixIndex(n, m) + tr::MatrixIndex(nu, mu);
                        A[at] = g * p.A;
                        B[at] = g * p.B;
                    }
    }
    // Degrees start at 1, so the count is 3 + 5 + ... + (2N + 1) = N(N + 2), for instance 48 at N
    // = 6. The cast keeps products of sizes and offsets in std::size_t.
    static std::size_t Size(int N) { return static_cast<std::size_t>(tr::MatrixSize(N)); }
    // The norm of row r of [A B].
    long double RowNorm(int r) const {
        // The tests measure errors against this joint norm and not against single elements, which
        // may be small remainders of cancelling sums. std::norm is the squared modulus, hence the
        // root at the end.
        long double sum = 0.0L;
        for (std::size_t c = 0; c < Size(Ncols); ++c)
            sum += std::norm(A[r * Size(Ncols) + c]) + std::norm(B[r * Size(Ncols) + c]);
        return std::sqrt(sum);
    }
};

using translation_test::Case;
using translation_test::Name;

// Small orders (the reference is slow), every region of the recurrences:
// kd below, near and above the orders, both poles, near them, both waves.
const Case Cases[] = {
    {6, 5, 0.5L, 0.7L, 0.4L, Wave::Outgoing},  {6, 5, 0.5L, 1.9L, -2.0L, Wave::Regular},
    {5, 7, 3.0L, 1e-9L, 0.4L, Wave::Outgoing}, {5, 7, 3.0L, Pi - 1e-7L, 1.0L, Wave::Regular},
    {7, 7, 12.0L, 0.0L, 0.3L, Wave::Outgoing}, {7, 7, 12.0L, Pi, 0.3L, Wave::Regular},
    {8, 4, 25.0L, 2.5L, 5.5L, Wave::Outgoing}, {4, 8, 25.0L, 1.2L, 0.0L, Wave::Regular},
    {9, 9, 0.75L, 1.1L, 0.4L, Wave::Regular},  {9, 9, 0.75L, 1.1L, 0.4L, Wave::Outgoing},
    {1, 3, 2.0L, 0.3L, 0.2L, Wave::Outgoing},  {3, 1, 2.0L, 2.8L, 0.2L, Wave::Regular},
};

TEST(RowsByRotation, MatchDirectSums) {
    for (const Case& c : Cases) {
        SCOPED_TRACE(Name(c));
        const tr::Displacement d{c.kd, c.theta, c.phi};
        const Reference reference(c.Nrows, c.Ncols, d, c.wave);
        const std::size_t C = Reference::Size(c.Ncols);
        int next = 0;
        dt::RowsByRotation(
            c.Nrows, c.Ncols, d, c.wave, 0, tr::MatrixSize(c.Nrows),
            [&](int row, const Complex* a, const Complex* b) {
                // Rows must arrive one by one in rising order. A failed ASSERT leaves only this
                // callback, so later rows still come in; the count after the call catches rows
                // that were not delivered.
                ASSERT_EQ(row, next++);
                const long double norm = reference.RowNorm(row);
                for (std::size_t col = 0; col < C; ++col) {
                    const Complex ra = reference.A[row * C + col], rb = reference.B[row * C + col];
                    EXPECT_LE(std::abs(a[col] - ra), 4e-18L * norm) << "row " << row << " column " << col;
                    EXPECT_LE(std::abs(b[col] - rb), 4e-18L * norm) << "row " << row << " column " << col;
                }
            },
            {});
        EXPECT_EQ(next, tr::MatrixSize(c.Nrows));
    }
}

// At the poles the translation is diagonal in the order: every other
// element exactly zero; the coaxial ones as the direct sums give them.
TEST(RowsByRotation, PolesKeepExactZeros) {
    for (const long double theta : {0.0L, Pi})
        for (const Wave w : {Wave::Outgoing, Wave::Regular}) {
            const tr::Displacement d{4.5L, theta, 0.8L};
            const int N = 6;
            dt::RowsByRotation(N, N, d, w, 0, tr::MatrixSize(N),
                               [&](int row, const Complex* a, const Complex* b) {
                                   for (int nu = 1; nu <= N; ++nu)
                                       for (int mu = -nu; mu <= nu; ++mu) {
                                           // Degree n fills rows n^2 - 1 to n^2 + 2n - 1, so the
                                           // root of row + 1, cut to an integer, is n. Row 7 gives
                                           // 2.83, thus n = 2 and m = 7 - 6 + 1 = 2.
                                           const int n = static_cast<int>(std::sqrt(row + 1.0)),
                                                     m = row - n * (n + 1) + 1;
                                           // Elements of equal order may be nonzero and are passed
                                           // over here; MatchDirectSums compares them at both
                                           // poles.
                                           if (mu == m) continue;
                                           EXPECT_EQ(a[tr::MatrixIndex(nu, mu)], Complex{});
                                           EXPECT_EQ(b[tr::MatrixIndex(nu, mu)], Complex{});
                                       }
                               },
                               {});
        }
}

TEST(RowsByRotation, DeliversAnyRangeOfRows) {
    const tr::Displacement d{2.5L, 0.9L, 1.3L};
    std::vector<Complex> whole, part;
    // Makes a callback that appends each row as its 15 A values followed by its 15 B values. It
    // holds a reference, so the vector has to outlive the call that fills it.
    const auto keep = [](std::vector<Complex>& into) {
        return [&into](int, const Complex* a, const Complex* b) {
            into.insert(into.end(), a, a + tr::MatrixSize(3));
            into.insert(into.end(), b, b + tr::MatrixSize(3));
        };
    };
    dt::RowsByRotation(4, 3, d, Wave::Outgoing, 0, tr::MatrixSize(4), keep(whole), {});
    // The range is half-open, rows 5 to 16, and cuts through degrees at both ends: it starts at
    // (n, m) = (2, 0) and ends with (4, -3).
    dt::RowsByRotation(4, 3, d, Wave::Outgoing, 5, 17, keep(part), {});
    const std::size_t stride = 2 * static_cast<std::size_t>(tr::MatrixSize(3));
    ASSERT_EQ(part.size(), 12 * stride);
    // Compared exactly: a row's values may not depend on which other rows were asked for. The part
    // begins at 5 * 30 = 150 in the whole.
    for (std::size_t i = 0; i < part.size(); ++i) EXPECT_EQ(part[i], whole[5 * stride + i]);
}

// Each order's coefficients against the direct sums, within 2e-18 of the
// norm of their row (the single elements may be ill-conditioned sums).
TEST(Coaxial, OrderByOrderAsTheDirectSums) {
    for (const Wave w : {Wave::Outgoing, Wave::Regular})
        for (const long double kd : {0.3L, 4.0L, 9.0L}) {
            SCOPED_TRACE("kd = " + std::to_string(static_cast<double>(kd)));
            const int Nr = 8, Nc = 6;
            dt::CoaxialTranslation coaxial(Nr, Nc, kd, w);
            // Order 6 is the last one that both sides have, Nc = 6 being the smaller limit. As
            // with WignerD, Advance makes the next order current and returns it.
            for (int m = 0; m <= 6; ++m) {
                ASSERT_EQ(coaxial.Advance(), m);
                for (int n = coaxial.First(); n <= Nr; ++n)
                    for (const int order : {m, -m}) {
                        std::vector<tr::Pair> reference;
                        long double norm = 0.0L;
                        // A first pass over the row, because the tolerance needs its complete norm
                        // before any element can be judged.
                        for (int nu = coaxial.First(); nu <= Nc; ++nu) {
                            tr::Pair p = tr::Coefficients(order, n, order, nu, {kd, 0.0L, 0.0L}, w);
                            const long double g = Orthonormal(order, n, order, nu);
                            reference.push_back({g * p.A, g * p.B});
                            norm += std::norm(g * p.A) + std::norm(g * p.B);
                        }
                        norm = std::sqrt(norm);
                        for (int nu = coaxial.First(); nu <= Nc; ++nu) {
                            const tr::Pair& p = reference[static_cast<std::size_t>(nu - coaxial.First())];
                            // The class is asked for orders m >= 0 only. Going from m to -m leaves
                            // A as it is and turns the sign of B, so one stored value serves both.
                            const Complex b = (order < 0 ? -1.0L : 1.0L) * coaxial.B(n, nu);
                            EXPECT_LE(std::abs(coaxial.A(n, nu) - p.A), 2e-18L * norm) << m << " " << n << " " << nu;
                            EXPECT_LE(std::abs(b - p.B), 2e-18L * norm) << m << " " << n << " " << nu;
                        }
                    }
            }
        }
}

// Both rotations: by the plain blocks and folded over +-m.
TEST(ApplyByRotation, IsTheReferenceMatrixTimesTheVectors) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    // Both scales are held to the same reference and the same tolerance, so the choice of rotation
    // may change the route but not the result.
    for (const dt::Scale scale : {dt::Scale::Mixed, dt::Scale::Orthonormal})
        for (const Case& c : Cases) {
            SCOPED_TRACE(Name(c) + (scale == dt::Scale::Mixed ? ", plain blocks" : ", folded"));
            const tr::Displacement d{c.kd, c.theta, c.phi};
            const Reference reference(c.Nrows, c.Ncols, d, c.wave);
            const std::size_t R = Reference::Size(c.Nrows), C = Reference::Size(c.Ncols), count = 3;
            // Vectors lie one after another, each as its p half and then its q half: 2C numbers
            // per vector in x, 2R in y.
            std::vector<Complex> x(count * 2 * C), y(count * 2 * R);
            for (Complex& v : x) v = {uniform(random), uniform(random)};
            dt::ApplyByRotation(c.Nrows, c.Ncols, d, c.wave, x.data(), y.data(), count, {}, scale);
            long double matrixNorm = 0.0L;
            // The squared Frobenius norm of the full matrix [[A, B], [B, A]], in which each block
            // stands twice, hence the factor 2. Times the norm of x it limits the size of the
            // product, which makes it the scale of the tolerance.
            for (std::size_t i = 0; i < R * C; ++i)
                matrixNorm += 2 * (std::norm(reference.A[i]) + std::norm(reference.B[i]));
            matrixNorm = std::sqrt(matrixNorm);
            for (std::size_t v = 0; v < count; ++v) {
                const Complex* p = x.data() + v * 2 * C;
                const Complex* q = p + C;
                long double xNorm = 0.0L;
                for (std::size_t i = 0; i < 2 * C; ++i) xNorm += std::norm(p[i]);
                xNorm = std::sqrt(xNorm);
                for (std::size_t r = 0; r < R; ++r) {
                    Complex pr{}, qr{};
                    for (std::size_t col = 0; col < C; ++col) {
                        // The blocks change places between the two halves: p' = A p + B q, but q'
                        // = B p + A q.
                        pr += reference.A[r * C + col] * p[col] + reference.B[r * C + col] * q[col];
                        qr += reference.B[r * C + col] * p[col] + reference.A[r * C + col] * q[col];
                    }
                    EXPECT_LE(std::abs(y[v * 2 * R + r] - pr), 1e-18L * matrixNorm * xNorm)
                        << "vector " << v << " p' " << r;
                    EXPECT_LE(std::abs(y[v * 2 * R + R + r] - qr), 1e-18L * matrixNorm * xNorm)
                        << "vector " << v << " q' " << r;
                }
            }
        }
}

// The two rotations share the coaxial step; far beyond the degrees the
// direct reference reaches they must still agree (measured 3e-20 of |x| +
// |y| at N = 100 and 214).
TEST(ApplyByRotation, FoldedAndPlainRotationsAgreeAtHighDegrees) {
    const struct {
        int Nrows, Ncols;
        long double kd, theta;
        Wave wave;
    } cases[] = {{60, 60, 0.5L, 0.02L, Wave::Outgoing},
                 {60, 45, 40.0L, 1.1L, Wave::Regular},
                 {45, 60, 300.0L, 3.0L, Wave::Outgoing},
                 {60, 60, 20.0L, Pi - 1e-9L, Wave::Regular}};
    std::mt19937_64 random(5);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.Nrows) + ", " + std::to_string(c.Ncols) +
                     ", kd = " + std::to_string(static_cast<double>(c.kd)));
        // At N = 60 this is 3720, so a Reference would need some 13.8 million separate q-sums; the
        // two rotations are compared with each other instead.
        const std::size_t R = Reference::Size(c.Nrows), C = Reference::Size(c.Ncols);
        std::vector<Complex> x(2 * C), plain(2 * R), folded(2 * R);
        for (Complex& v : x) v = {uniform(random), uniform(random)};
        const tr::Displacement d{c.kd, c.theta, 0.7L};
        dt::ApplyByRotation(c.Nrows, c.Ncols, d, c.wave, x.data(), plain.data(), 1, {}, dt::Scale::Mixed);
        dt::ApplyByRotation(c.Nrows, c.Ncols, d, c.wave, x.data(), folded.data(), 1, {}, dt::Scale::Orthonormal);
        // Gathers the squares of the input and of the plain result, so the tolerance follows
        // whichever is larger, also where the translation makes the vector grow or shrink
        // strongly.
        long double size = 0.0L;
        for (const Complex& v : x) size += std::norm(v);
        for (const Complex& v : plain) size += std::norm(v);
        size = std::sqrt(size);
        for (std::size_t i = 0; i < 2 * R; ++i) EXPECT_LE(std::abs(plain[i] - folded[i]), 1e-18L * size) << i;
    }
}

TEST(FastMethods, RefuseBadInput) {
    using cli_test::ExpectRefusal;
    std::vector<Complex> x(2 * 8), y(2 * 8);
    const tr::Displacement good{1.0L, 0.5L, 0.0L};
    const auto none = [](int, const Complex*, const Complex*) {};
    ExpectRefusal<tr::IndexOutOfRange>(
        [&] { dt::ApplyByRotation(0, 2, good, Wave::Regular, x.data(), y.data(), 1, {}); }, {"N = 0"});
    // Here the row order 2 is valid and only the column order is too large, so each of the two has
    // to be checked on its own.
    ExpectRefusal<tr::IndexOutOfRange>([&] { dt::RowsByRotation(2, 215, good, Wave::Regular, 0, 1, none, {}); },
                                       {"N = 215"});
    ExpectRefusal<tr::InvalidDisplacement>(
        [&] {
            dt::ApplyByRotation(2, 2, {-1.0L, 0.5L, 0.0L}, Wave::Regular, x.data(), y.data(), 1, {});
        },
        {"kd = -1"});
    ExpectRefusal<tr::InvalidDisplacement>(
        [&] {
            dt::RowsByRotation(2, 2, {1.0L, 4.0L, 0.0L}, Wave::Regular, 0, 1, none, {});
        },
        {"theta = 4"});
    // Order 2 has 8 rows, so the end of a range may be at most 8; 9 is one too many although the
    // start is valid.
    ExpectRefusal<tr::IndexOutOfRange>([&] { dt::RowsByRotation(2, 2, good, Wave::Regular, 3, 9, none, {}); },
                                       {"[3, 9)", "8 rows"});
}

TEST(FastMethods, APollThatThrowsStopsTheWork) {
    // A type of its own, unrelated to std::exception, so the expectations below hold only if the
    // poll's exception comes through unchanged.
    struct Stop {};
    std::vector<Complex> x(2 * 48), y(2 * 48);
    int polls = 0;
    const dt::Poll stop = [&] {
        // Throws at the third poll exactly, so each call must poll at least three times to pass.
        // The counter is captured by reference, and setting it back to 0 arms the same poll for
        // the second call.
        if (++polls == 3) throw Stop{};
    };
    EXPECT_THROW(dt::ApplyByRotation(6, 6, {3.0L, 1.0L, 0.5L}, Wave::Outgoing, x.data(), y.data(), 1, stop), Stop);
    polls = 0;
    int rows = 0;
    EXPECT_THROW(dt::RowsByRotation(
                     6, 6, {3.0L, 1.0L, 0.5L}, Wave::Outgoing, 0, 48,
                     [&](int, const Complex*, const Complex*) { ++rows; }, stop),
                 Stop);
    // The exception has to stop the delivery before the last row; a poll made only after all 48
    // rows would fail here.
    EXPECT_LT(rows, 48);
}

}  // namespace
