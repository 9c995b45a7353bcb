// What the error bounds cost and what they decide:
//   overhead  the whole matrices with the report of their largest bound
//             beside the same matrices without it, per method and order;
//   reports   the largest bound relative to its row at N = 40 by kd (regular
//             waves above order 20 are served by the q-sums);
//   share     per kd, the share of elements the certified accuracy takes
//             again on the certified path (their bounds leave a rounding
//             undecided), at N = 10;
//   certified the certified matrices beside the fast ones at N = 10, 20,
//             and at N = 40 a block of rows (degree 20), scaled to the whole
//             matrices by its share of the elements.
// A plain program: one run prints every figure side by side, processor
// time of the calling thread (the requests run on one thread).
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <gaunt/translation/translation.h>

#include "row_maker.h"

namespace {

namespace tr = gaunt::translation;
namespace dt = gaunt::translation::detail;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

tr::Options OptionsOf(tr::Method method, tr::Accuracy accuracy = tr::Accuracy::Fast) {
    tr::Options o;
    o.wave = tr::Wave::Outgoing;
    o.normalization = tr::Normalization::Orthonormal;
    o.method = method;
    o.accuracy = accuracy;
    return o;
}

// The fastest of `runs` runs of the whole matrices, with or without the report.
double MatricesSeconds(const tr::Plan& plan, const tr::Displacement& d, const tr::Options& o, bool report, int runs) {
    std::vector<tr::Complex> A(plan.Rows() * plan.Columns()), B(A.size());
    long double bound = 0.0L;
    double best = 1e30;
    for (int r = 0; r < runs; ++r) {
        const double start = CpuSeconds();
        if (report)
            tr::Matrices(plan, {&d, 1}, o, A, B, {&bound, 1});
        else
            tr::Matrices(plan, {&d, 1}, o, A, B);
        best = std::min(best, CpuSeconds() - start);
    }
    return best;
}

void Overhead() {
    std::printf("the report's cost: matrices with it / without it (outgoing, orthonormal, kd = 7.3):\n");
    const tr::Displacement d{7.3L, 1.1L, 0.4L};
    for (const tr::Method method : {tr::Method::Fast, tr::Method::Direct})
        for (const int N : {10, 20, 40}) {
            const tr::Plan plan(N);
            const tr::Options o = OptionsOf(method);
            MatricesSeconds(plan, d, o, false, 1);  // the plan's parts made once
            const int runs = N <= 20 ? 5 : 2;
            const double without = MatricesSeconds(plan, d, o, false, runs);
            const double with = MatricesSeconds(plan, d, o, true, runs);
            std::printf("  %-6s N = %2d: %.3f s / %.3f s = %.2f\n", method == tr::Method::Fast ? "fast" : "direct", N,
                        with, without, with / without);
        }
}

void Reports() {
    std::printf("largest bound relative to its row, N = 40, orthonormal (theta = 1.1 and on the axis):\n");
    const tr::Plan plan(40);
    std::vector<tr::Complex> A(plan.Rows() * plan.Columns()), B(A.size());
    for (const tr::Wave wave : {tr::Wave::Outgoing, tr::Wave::Regular})
        for (const long double kd : {0.5L, 5.0L, 50.0L, 500.0L}) {
            long double bounds[2];
            for (int k = 0; k < 2; ++k) {
                const tr::Displacement d{kd, k == 0 ? 1.1L : 0.0L, 0.4L};
                tr::Options o = OptionsOf(tr::Method::Fast);
                o.wave = wave;
                tr::Matrices(plan, {&d, 1}, o, A, B, {&bounds[k], 1});
            }
            std::printf("  %-8s kd = %5.1Lf (method %s): %.2Lg, on the axis %.2Lg\n",
                        wave == tr::Wave::Outgoing ? "outgoing" : "regular", kd,
                        wave == tr::Wave::Outgoing ? "fast" : "direct", bounds[0], bounds[1]);
        }
}

void Share() {
    std::printf("elements taken on the certified path (N = 10, outgoing, orthonormal, method fast):\n");
    const tr::Plan plan(10);
    const dt::Poll poll = [] {};
    std::vector<tr::Complex> A(plan.Rows() * plan.Columns()), B(A.size());
    for (const long double theta : {0.0L, 1.1L})
        for (const long double kd : {0.5L, 5.0L, 50.0L, 500.0L}) {
            const tr::Displacement d{kd, theta, 0.4L};
            dt::RowMaker maker(plan.parts(), d, OptionsOf(tr::Method::Fast, tr::Accuracy::Certified), poll);
            std::vector<long double> boundA(A.size()), boundB(A.size());
            maker.Form(0, plan.Rows(), A.data(), B.data(), poll, {boundA.data(), boundB.data()});
            std::printf("  theta = %.1Lf, kd = %5.1Lf: %zu of %zu (%.1f%%)\n", theta, kd, maker.Recomputed(),
                        maker.Elements(),
                        100.0 * static_cast<double>(maker.Recomputed()) / static_cast<double>(maker.Elements()));
        }
}

void Certified() {
    std::printf("certified / fast, whole matrices (kd = 7.3, theta = 1.1, outgoing, orthonormal):\n");
    const tr::Displacement d{7.3L, 1.1L, 0.4L};
    for (const int N : {10, 20}) {
        const tr::Plan plan(N);
        const double fast = MatricesSeconds(plan, d, OptionsOf(tr::Method::Fast), false, 3);
        const double certified =
            MatricesSeconds(plan, d, OptionsOf(tr::Method::Fast, tr::Accuracy::Certified), false, 1);
        std::printf("  N = %d: %.3f s / %.4f s = %.0f\n", N, certified, fast, certified / fast);
    }
    const tr::Plan plan(40);
    const double fast = MatricesSeconds(plan, d, OptionsOf(tr::Method::Fast), false, 2);
    const std::size_t first = static_cast<std::size_t>(tr::MatrixSize(19)),
                      end = static_cast<std::size_t>(tr::MatrixSize(20));
    std::vector<tr::Complex> A((end - first) * plan.Columns()), B(A.size());
    const double start = CpuSeconds();
    tr::Rows(plan, d, OptionsOf(tr::Method::Fast, tr::Accuracy::Certified), first, end, A, B);
    const double block = CpuSeconds() - start;
    const double whole = block * static_cast<double>(plan.Rows()) / static_cast<double>(end - first);
    std::printf("  N = 40: the %zu rows of degree 20 in %.2f s, about %.0f s for all %zu rows; / %.3f s = about %.0f\n",
                end - first, block, whole, plan.Rows(), fast, whole / fast);
}

}  // namespace

int main() {
    Overhead();
    Reports();
    Share();
    Certified();
}
