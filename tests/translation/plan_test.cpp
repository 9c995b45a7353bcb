// Translation plans and their three sinks: the shapes of square and
// rectangular plans, every element against the single pair of its
// definition in each normalisation and by each method, blocks of rows and
// products with vectors against the whole matrices, doubles refused where
// they cannot hold a value, many displacements on one and two threads, a
// stop request, and requests too large for the machine.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/translation/translation.h>

#include "expect_refusal.h"

namespace {

namespace tr = gaunt::translation;
using tr::Complex;
using tr::Normalization;

struct Pair {
    std::vector<Complex> A, B;
};

tr::Options OptionsOf(tr::Wave w, Normalization z, tr::Method method = tr::Method::Direct, unsigned threads = 1) {
    tr::Options o;
    o.wave = w;
    o.normalization = z;
    o.method = method;
    o.threads = threads;
    return o;
}

Pair Whole(const tr::Plan& plan, const tr::Displacement& d, const tr::Options& o) {
    Pair out{std::vector<Complex>(plan.Rows() * plan.Columns()), std::vector<Complex>(plan.Rows() * plan.Columns())};
    tr::Matrices(plan, {&d, 1}, o, out.A, out.B);
    return out;
}

// (n-m)!/(n+m)! by a product, apart from the library's factorials.
long double OrderRatio(int n, int m) {
    long double ratio = 1.0L;
    for (int k = n - m + 1; k <= n + m; ++k) ratio /= k;
    for (int k = n + m + 1; k <= n - m; ++k) ratio *= k;
    return ratio;
}

// g_{mu nu}/g_mn of each normalisation, from its definition.
Complex Scale(Normalization z, int m, int n, int mu, int nu) {
    const Complex power[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const auto E = [&](int k, int l) { return power[l % 4] * static_cast<long double>(2 * l + 1) * OrderRatio(l, k); };
    const auto gamma = [](int k, int l) {
        return std::sqrt((2 * l + 1) * OrderRatio(l, k) / (4 * std::numbers::pi_v<long double> * l * (l + 1)));
    };
    switch (z) {
        case Normalization::Plain: return 1.0L;
        case Normalization::Xu: return E(mu, nu) / E(m, n);
        case Normalization::Orthonormal: return gamma(mu, nu) / gamma(m, n);
    }
    return 1.0L;
}

const tr::Displacement Spread[] = {
    {1.75L, 0.875L, 0.5L},
    {0.3L, 0.0L, 0.0L},
    {7.5L, std::numbers::pi_v<long double>, 2.0L},
    {40.0L, 2.2L, -1.25L},
};

std::string Name(int m, int n, int mu, int nu) {
    return "(m,n,mu,nu) = (" + std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) + "," +
           std::to_string(nu) + ")";
}

TEST(Plan, ShapesOfSquareAndRectangularPlans) {
    struct Case {
        int rows, columns;
        std::size_t R, C;
    };
    for (const Case& c : {Case{1, 1, 3, 3}, Case{5, 5, 35, 35}, Case{3, 6, 15, 48}, Case{6, 2, 48, 8}}) {
        const tr::Plan plan(c.rows, c.columns);
        EXPECT_EQ(plan.RowOrder(), c.rows);
        EXPECT_EQ(plan.ColumnOrder(), c.columns);
        EXPECT_EQ(plan.Rows(), c.R);
        EXPECT_EQ(plan.Columns(), c.C);
    }
    EXPECT_EQ(tr::Plan(4).Rows(), tr::Plan(4, 4).Columns());
    using cli_test::ExpectRefusal;
    ExpectRefusal<tr::IndexOutOfRange>([] { tr::Plan p(0); }, {"N = 0"});
    ExpectRefusal<tr::IndexOutOfRange>([] { tr::Plan p(3, 215); }, {"N = 215", "214"});
}

// Every element of square and rectangular matrices, in each normalisation
// and by each method, equals the plain pair of its definition times the
// normalisation's ratio: by the q-sums to a few units of the extended
// type's last place of the element itself; by the rotation, whose sums
// over the 2n+1 waves of a degree cancel, to a few units of the last place
// of the largest orthonormal element, in which measure it works.
TEST(Plan, ElementsAreSinglePairsInEveryNormalization) {
    const std::pair<int, int> shapes[] = {{5, 5}, {3, 6}, {6, 2}};
    for (const auto& [rows, columns] : shapes) {
        const tr::Plan plan(rows, columns);
        for (const tr::Displacement& d : Spread)
            for (tr::Wave w : {tr::Wave::Outgoing, tr::Wave::Regular}) {
                // The orthonormal pairs of the definition and their largest size.
                std::vector<tr::Pair> plain;
                long double largest = 0.0L;
                for (int n = 1; n <= rows; ++n)
                    for (int m = -n; m <= n; ++m)
                        for (int nu = 1; nu <= columns; ++nu)
                            for (int mu = -nu; mu <= nu; ++mu) {
                                plain.push_back(tr::Coefficients(m, n, mu, nu, d, w));
                                const Complex scale = Scale(Normalization::Orthonormal, m, n, mu, nu);
                                largest = std::max(
                                    {largest, std::abs(scale * plain.back().A), std::abs(scale * plain.back().B)});
                            }
                for (tr::Method method : {tr::Method::Direct, tr::Method::Fast})
                    for (Normalization z : {Normalization::Plain, Normalization::Xu, Normalization::Orthonormal}) {
                        const Pair mats = Whole(plan, d, OptionsOf(w, z, method));
                        std::size_t k = 0;
                        for (int n = 1; n <= rows; ++n)
                            for (int m = -n; m <= n; ++m)
                                for (int nu = 1; nu <= columns; ++nu)
                                    for (int mu = -nu; mu <= nu; ++mu, ++k) {
                                        const Complex scale = Scale(z, m, n, mu, nu);
                                        const long double toOrthonormal =
                                            std::abs(Scale(Normalization::Orthonormal, m, n, mu, nu) / scale);
                                        const std::size_t at =
                                            static_cast<std::size_t>(tr::MatrixIndex(n, m)) * plan.Columns() +
                                            static_cast<std::size_t>(tr::MatrixIndex(nu, mu));
                                        for (auto [value, expected] : {std::pair{mats.A[at], scale * plain[k].A},
                                                                       std::pair{mats.B[at], scale * plain[k].B}}) {
                                            const long double error = std::abs(value - expected);
                                            if (expected == Complex{}) {
                                                ASSERT_EQ(value, Complex{}) << Name(m, n, mu, nu);
                                            } else if (method == tr::Method::Fast) {
                                                ASSERT_LT(error * toOrthonormal, 4e-18L * largest)
                                                    << Name(m, n, mu, nu) << " kd " << d.kd << " theta " << d.theta
                                                    << " " << gaunt::format::NormalizationName(z);
                                            } else {
                                                // The single pair is correctly rounded; the
                                                // q-sums carry their terms' rounding errors.
                                                ASSERT_LT(error / std::abs(expected), 1e-15L)
                                                    << Name(m, n, mu, nu) << " kd " << d.kd << " theta " << d.theta
                                                    << " " << gaunt::format::NormalizationName(z);
                                            }
                                        }
                                    }
                    }
            }
    }
}

// Above order 20 the fast method serves regular waves by the q-sums, where
// the regular wave's coaxial recurrence loses digits: the same bytes as
// method direct there; outgoing waves, and regular ones up to order 20, are
// the rotation's.
TEST(Plan, RegularWavesAboveOrderTwentyTakeTheQSums) {
    const auto same = [](int order, tr::Wave w) {
        const tr::Plan plan(order, 3);
        const tr::Displacement d{22.0L, 1.1L, 0.4L};
        const Pair fast = Whole(plan, d, OptionsOf(w, Normalization::Orthonormal, tr::Method::Fast));
        const Pair direct = Whole(plan, d, OptionsOf(w, Normalization::Orthonormal, tr::Method::Direct));
        return fast.A == direct.A && fast.B == direct.B;
    };
    EXPECT_TRUE(same(21, tr::Wave::Regular));
    EXPECT_FALSE(same(20, tr::Wave::Regular));
    EXPECT_FALSE(same(21, tr::Wave::Outgoing));
}

TEST(Plan, RowsAreTheWholeMatricesRows) {
    const tr::Plan plan(6, 4);
    const tr::Displacement d = Spread[0];
    for (tr::Method method : {tr::Method::Direct, tr::Method::Fast}) {
        const tr::Options o = OptionsOf(tr::Wave::Outgoing, Normalization::Xu, method);
        const Pair whole = Whole(plan, d, o);
        const std::size_t C = plan.Columns();
        for (const auto& [first, end] : {std::pair<std::size_t, std::size_t>{0, 3}, {5, 17}, {20, 20}, {40, 48}}) {
            std::vector<Complex> A((end - first) * C, Complex{7, 7}), B = A;
            tr::Rows(plan, d, o, first, end, A, B);
            EXPECT_TRUE(std::equal(A.begin(), A.end(), whole.A.begin() + static_cast<std::ptrdiff_t>(first * C)))
                << first << ".." << end;
            EXPECT_TRUE(std::equal(B.begin(), B.end(), whole.B.begin() + static_cast<std::ptrdiff_t>(first * C)))
                << first << ".." << end;
        }
    }
    std::vector<Complex> A(2 * plan.Columns()), B = A;
    cli_test::ExpectRefusal<tr::IndexOutOfRange>([&] { tr::Rows(plan, d, tr::Options{}, 47, 49, A, B); },
                                                 {"47..49", "48"});
}

// p' = A p + B q and q' = B p + A q without the matrices, for a batch of
// vectors and several displacements: the product with the whole matrices.
TEST(Plan, ApplyIsTheMatrixProduct) {
    const tr::Plan plan(5, 3);
    const std::size_t R = plan.Rows(), C = plan.Columns(), vectors = 3;
    const std::vector<tr::Displacement> ds(std::begin(Spread), std::end(Spread));
    std::vector<Complex> x(ds.size() * vectors * 2 * C);
    for (std::size_t k = 0; k < x.size(); ++k) x[k] = {std::sin(1.0L + k), std::cos(2.5L * k)};
    for (tr::Method method : {tr::Method::Direct, tr::Method::Fast})
        for (Normalization z : {Normalization::Plain, Normalization::Orthonormal}) {
            const tr::Options o = OptionsOf(tr::Wave::Regular, z, method);
            std::vector<Complex> y(ds.size() * vectors * 2 * R);
            tr::Apply(plan, ds, o, vectors, x, y);
            for (std::size_t i = 0; i < ds.size(); ++i) {
                const Pair mats = Whole(plan, ds[i], o);
                for (std::size_t v = 0; v < vectors; ++v) {
                    const Complex* p = x.data() + (i * vectors + v) * 2 * C;
                    const Complex* q = p + C;
                    const Complex* out = y.data() + (i * vectors + v) * 2 * R;
                    for (std::size_t r = 0; r < R; ++r) {
                        Complex pWant = 0, qWant = 0;
                        long double size = 0;
                        for (std::size_t c = 0; c < C; ++c) {
                            const Complex a = mats.A[r * C + c], b = mats.B[r * C + c];
                            pWant += a * p[c] + b * q[c];
                            qWant += b * p[c] + a * q[c];
                            size += std::abs(a) + std::abs(b);
                        }
                        EXPECT_LE(std::abs(out[r] - pWant), 1e-17L * size) << "p' row " << r << " translation " << i;
                        EXPECT_LE(std::abs(out[R + r] - qWant), 1e-17L * size) << "q' row " << r;
                    }
                }
            }
        }
}

// The double variants hold the nearest doubles of the extended values.
TEST(Plan, DoubleOutputIsTheNearestDouble) {
    const tr::Plan plan(4, 5);
    const tr::Options o = OptionsOf(tr::Wave::Outgoing, Normalization::Orthonormal);
    const tr::Displacement d = Spread[3];
    const Pair wide = Whole(plan, d, o);
    std::vector<tr::DoubleComplex> A(wide.A.size()), B(A.size());
    tr::Matrices(plan, {&d, 1}, o, A, B);
    for (std::size_t k = 0; k < A.size(); ++k) {
        ASSERT_EQ(A[k], tr::ToDouble(wide.A[k])) << k;
        ASSERT_EQ(B[k], tr::ToDouble(wide.B[k])) << k;
    }
    std::vector<tr::DoubleComplex> rows(2 * plan.Columns()), rowsB = rows;
    tr::Rows(plan, d, o, 7, 9, rows, rowsB);
    EXPECT_TRUE(std::equal(rows.begin(), rows.end(), A.begin() + 7 * static_cast<std::ptrdiff_t>(plan.Columns())));
    std::vector<tr::DoubleComplex> x(2 * plan.Columns(), {0.25, -1.0}), y(2 * plan.Rows());
    std::vector<Complex> xWide(x.begin(), x.end()), yWide(y.size());
    tr::Apply(plan, {&d, 1}, o, 1, x, y);
    tr::Apply(plan, {&d, 1}, o, 1, xWide, yWide);
    for (std::size_t k = 0; k < y.size(); ++k) ASSERT_EQ(y[k], tr::ToDouble(yWide[k])) << k;
}

// Where an element leaves double's range (outgoing waves of high order at
// a tiny kd), each double variant refuses, naming the element.
TEST(Plan, DoubleOutputRefusesNamingTheElement) {
    const tr::Plan plan(5);
    const tr::Displacement tiny{1e-30L, 1.0L, 0.5L};
    using cli_test::ExpectRefusal;
    for (Normalization z : {Normalization::Plain, Normalization::Orthonormal}) {
        const tr::Options o = OptionsOf(tr::Wave::Outgoing, z);
        std::vector<tr::DoubleComplex> A(plan.Rows() * plan.Columns()), B(A.size());
        ExpectRefusal<tr::OutsideDoubleRange>(
            [&] {
                tr::Matrices(plan, {&tiny, 1}, o, A, B);
            },
            {"row (n, m) = (", "column (nu, mu) = (", "translation 0", "above double's largest"});
        ExpectRefusal<tr::OutsideDoubleRange>([&] { tr::Rows(plan, tiny, o, 30, 35, A, B); },
                                              {"row (n, m) = (5, ", "above double's largest"});
        std::vector<tr::DoubleComplex> x(2 * plan.Columns(), {1.0, 0.0}), y(2 * plan.Rows());
        ExpectRefusal<tr::OutsideDoubleRange>(
            [&] {
                tr::Apply(plan, {&tiny, 1}, o, 1, x, y);
            },
            {"(n, m) = (", "of vector 0 of translation 0"});
    }
}

// Many displacements on one and on two threads: the same bytes.
TEST(Plan, ThreadsGiveIdenticalBytes) {
    const tr::Plan plan(6);
    std::vector<tr::Displacement> ds;
    for (int i = 0; i < 7; ++i) ds.push_back({0.5L + 3.0L * i, 0.4L * i, 1.0L - 0.7L * i});
    const std::size_t each = plan.Rows() * plan.Columns();
    for (tr::Method method : {tr::Method::Direct, tr::Method::Fast}) {
        Pair one{std::vector<Complex>(ds.size() * each), std::vector<Complex>(ds.size() * each)}, two = one;
        tr::Matrices(plan, ds, OptionsOf(tr::Wave::Outgoing, Normalization::Plain, method, 1), one.A, one.B);
        tr::Matrices(plan, ds, OptionsOf(tr::Wave::Outgoing, Normalization::Plain, method, 2), two.A, two.B);
        EXPECT_EQ(std::memcmp(one.A.data(), two.A.data(), one.A.size() * sizeof(Complex)), 0);
        EXPECT_EQ(std::memcmp(one.B.data(), two.B.data(), one.B.size() * sizeof(Complex)), 0);
        std::vector<Complex> x(ds.size() * 2 * plan.Columns(), {0.5L, 0.25L}), y1(ds.size() * 2 * plan.Rows()), y2 = y1;
        tr::Apply(plan, ds, OptionsOf(tr::Wave::Regular, Normalization::Xu, method, 1), 1, x, y1);
        tr::Apply(plan, ds, OptionsOf(tr::Wave::Regular, Normalization::Xu, method, 2), 1, x, y2);
        EXPECT_EQ(std::memcmp(y1.data(), y2.data(), y1.size() * sizeof(Complex)), 0);
    }
}

// A stop asked at the first question ends the request after a sliver of
// the work: nearly every element is still the zero it was cleared to. On
// two threads the other thread's displacement stops too, at its next poll.
TEST(Plan, StopRequestEndsTheWorkEarly) {
    const tr::Plan plan(20);
    const std::size_t each = plan.Rows() * plan.Columns();
    // A stop while the direct method's index parts are made leaves them to
    // the next request.
    std::vector<Complex> row(plan.Columns()), rowB(plan.Columns());
    tr::Options stopAtOnce = OptionsOf(tr::Wave::Outgoing, Normalization::Plain, tr::Method::Direct, 2);
    stopAtOnce.stopRequested = [] { return true; };
    EXPECT_THROW(tr::Rows(plan, Spread[0], stopAtOnce, 0, 1, row, rowB), tr::Stopped);
    tr::Rows(plan, Spread[0], OptionsOf(tr::Wave::Outgoing, Normalization::Plain), 0, 1, row, rowB);
    EXPECT_NE(row[0], Complex{});
    for (unsigned threads : {1u, 2u}) {
        const std::vector<tr::Displacement> ds(4, Spread[0]);
        int asked = 0;
        tr::Options o = OptionsOf(tr::Wave::Outgoing, Normalization::Plain, tr::Method::Direct, threads);
        o.stopRequested = [&] { return ++asked >= 1; };
        Pair out{std::vector<Complex>(ds.size() * each), std::vector<Complex>(ds.size() * each)};
        EXPECT_THROW(tr::Matrices(plan, ds, o, out.A, out.B), tr::Stopped);
        EXPECT_EQ(asked, 1);
        // Untouched displacements stay as they were; on one thread even the
        // first is barely begun.
        const auto written = std::count_if(out.A.begin(), out.A.end(), [](const Complex& z) { return z != Complex{}; });
        EXPECT_LT(static_cast<std::size_t>(written), threads == 1 ? each / 100 : 2 * each) << threads << " threads";
        std::vector<Complex> x(2 * plan.Columns(), 1.0L), y(2 * plan.Rows());
        asked = 0;
        EXPECT_THROW(tr::Apply(plan, {&Spread[0], 1}, o, 1, x, y), tr::Stopped);
        EXPECT_EQ(asked, 1);
    }
}

// The memory of a request, and the refusal of one the machine cannot
// hold, made before anything is allocated: in a child whose address space
// is capped a little above what it uses, the direct method's index parts
// of order 100 (hundreds of MB) are refused by name, not attempted.
TEST(Plan, RequestsTooLargeAreRefusedUpFront) {
    const tr::Plan plan(100);
    const tr::Options o = OptionsOf(tr::Wave::Outgoing, Normalization::Plain);
    const tr::Bytes whole = tr::BytesNeeded(plan, tr::Sink::Matrices, 3, 0, o);
    EXPECT_EQ(whole.output, 3ull * 10200 * 10200 * 2 * sizeof(Complex));
    EXPECT_GT(whole.working, 100ull << 20);  // the index parts not made yet
    EXPECT_LT(whole.working, whole.output / 10);
    const tr::Bytes apply = tr::BytesNeeded(plan, tr::Sink::Apply, 2, 5, o);
    EXPECT_EQ(apply.output, 2ull * 5 * 2 * 10200 * sizeof(Complex));
    EXPECT_GT(tr::BytesAvailable(), 0u);

#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves terabytes of address space: a cap on it tests nothing";
#endif
    std::vector<Complex> x(2 * plan.Columns(), 1.0L), y(2 * plan.Rows());
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        long pages = 0;
        if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
            if (std::fscanf(statm, "%ld", &pages) != 1) pages = 0;
            std::fclose(statm);
        }
        const rlim_t cap = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64 << 20);
        const rlimit limit{cap, cap};
        if (setrlimit(RLIMIT_AS, &limit) != 0) _exit(3);
        try {
            tr::Apply(plan, {&Spread[0], 1}, o, 1, x, y);
        } catch (const tr::NotEnoughMemory& e) {
            const std::string what = e.what();
            const bool named = what.find(std::to_string(e.Needed()) + " bytes") != std::string::npos &&
                               what.find("can give") != std::string::npos && e.Needed() > e.Available();
            _exit(named ? 0 : 1);
        } catch (...) { _exit(2); }
        _exit(4);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: message lacks the bytes, 2: another failure, 4: not refused";
}

// Certified matrices and rows hold the single pairs bit for bit, in every
// normalisation, exact zeros included; apply refuses the certified accuracy.
TEST(Plan, CertifiedMatricesAreTheSinglePairs) {
    const tr::Plan plan(3, 2);
    for (Normalization z : {Normalization::Plain, Normalization::Xu, Normalization::Orthonormal})
        for (const tr::Displacement& d : {Spread[0], tr::Displacement{150.0L, 0.0L, 0.3L}}) {
            tr::Options o = OptionsOf(tr::Wave::Outgoing, z, tr::Method::Fast);
            o.accuracy = tr::Accuracy::Certified;
            const Pair whole = Whole(plan, d, o);
            std::vector<Complex> A(2 * plan.Columns()), B(2 * plan.Columns());
            tr::Rows(plan, d, o, 4, 6, A, B);
            for (std::size_t row = 0; row < plan.Rows(); ++row)
                for (std::size_t column = 0; column < plan.Columns(); ++column) {
                    const int n = static_cast<int>(std::sqrt(row + 1.0L)), m = static_cast<int>(row) - n * (n + 1) + 1;
                    const int nu = static_cast<int>(std::sqrt(column + 1.0L)),
                              mu = static_cast<int>(column) - nu * (nu + 1) + 1;
                    const tr::Pair single = tr::Coefficients(m, n, mu, nu, d, tr::Wave::Outgoing, z);
                    const std::size_t at = row * plan.Columns() + column;
                    EXPECT_TRUE(whole.A[at] == single.A && whole.B[at] == single.B)
                        << Name(m, n, mu, nu) << " " << gaunt::format::NormalizationName(z);
                    if (row >= 4 && row < 6) {
                        EXPECT_TRUE(A[at - 4 * plan.Columns()] == single.A && B[at - 4 * plan.Columns()] == single.B);
                    }
                }
        }
    tr::Options o;
    o.accuracy = tr::Accuracy::Certified;
    std::vector<Complex> x(2 * plan.Columns()), y(2 * plan.Rows());
    cli_test::ExpectRefusal<tr::Unsupported>(
        [&] {
            tr::Apply(plan, {&Spread[0], 1}, o, 1, x, y);
        },
        {"accuracy certified", "cannot be certified"});
}

TEST(Plan, BuffersTooSmallAndBadDisplacementsAreRefused) {
    const tr::Plan plan(2);
    std::vector<Complex> A(63), B(64);
    using cli_test::ExpectRefusal;
    ExpectRefusal<std::invalid_argument>(
        [&] {
            tr::Matrices(plan, {&Spread[0], 1}, tr::Options{}, A, B);
        },
        {"A holds 63 elements", "64"});
    const std::vector<tr::Displacement> ds{Spread[0], {-1.0L, 0.0L, 0.0L}};
    std::vector<Complex> A2(128), B2(128);
    ExpectRefusal<tr::InvalidDisplacement>([&] { tr::Matrices(plan, ds, tr::Options{}, A2, B2); }, {"kd = -1"});
}

}  // namespace
