// Cost and reach of the certified single pairs (translation::Coefficients):
//   times    median and worst time of one pair at n = nu = 100 over a spread
//            of orders m, mu, the extreme m = mu = -100 at kd = 1000,
//            theta = 0 among them (goals: 5 ms median, 50 ms worst), and
//            the worst cancellation of all, n = nu = -m = -mu = 214 on the
//            axis (kappa ~ 1e170);
//   shares   per kd, the share of pairs (n, nu <= 40, every fourth order)
//            that needed more than the first working precision, i.e. whose
//            terms cancel beyond what 128 bits settle, and the largest
//            precision any needed.
// A plain program: one run prints every figure side by side.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <gaunt/translation/translation.h>

#include "certified.h"

namespace {

namespace tr = gaunt::translation;
// The thread's processor time: on a machine shared with other work the
// wall clock counts their time too.
double CpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

struct Timed {
    double ms;
    long bits;
};

Timed Time(int m, int n, int mu, int nu, const tr::Displacement& d, tr::Wave w) {
    const double start = CpuMilliseconds();
    const tr::detail::CertifiedRun run = tr::detail::CertifiedPairRun(m, n, mu, nu, d, w, tr::Normalization::Plain);
    return {CpuMilliseconds() - start, run.precisionBits};
}

void Times() {
    std::printf("certified pair at n = nu = 100 (outgoing, plain):\n");
    std::vector<double> all;
    const std::vector<tr::Displacement> ds{{5.0L, 1.1L, 0.4L}, {150.0L, 0.3L, 2.0L}, {1000.0L, 0.0L, 0.0L}};
    for (const tr::Displacement& d : ds)
        for (int m : {-100, -50, 0, 50, 100})
            for (int mu : {-100, -7, 0, 33, 100}) {
                const Timed t = Time(m, 100, mu, 100, d, tr::Wave::Outgoing);
                all.push_back(t.ms);
            }
    const Timed extreme = Time(-100, 100, -100, 100, {1000.0L, 0.0L, 0.0L}, tr::Wave::Outgoing);
    all.push_back(extreme.ms);
    std::sort(all.begin(), all.end());
    std::printf("  %zu pairs: median %.2f ms, worst %.2f ms (processor time)\n", all.size(), all[all.size() / 2],
                all.back());
    std::printf("  m = mu = -100, kd = 1000, theta = 0: %.2f ms at %ld bits\n", extreme.ms, extreme.bits);
    // The largest order, where the terms exceed their sum by about 1e170.
    const Timed largest = Time(-214, 214, -214, 214, {1000.0L, 0.0L, 0.0L}, tr::Wave::Outgoing);
    std::printf("  n = nu = 214, m = mu = -214, kd = 1000, theta = 0: %.2f ms at %ld bits\n", largest.ms, largest.bits);
}

void Shares() {
    std::printf("share of pairs (n, nu <= 40) needing more than 128 bits, by kd (theta = 0.7, outgoing):\n");
    std::printf("(and at theta = 0, the axis, where the terms cancel most)\n");
    for (long double theta : {0.7L, 0.0L})
        for (long double kd : {1e-3L, 1.0L, 10.0L, 100.0L, 1000.0L, 1e4L}) {
            int total = 0, raised = 0;
            long largest = 0;
            double ms = 0;
            for (int n = 1; n <= 40; n += 6)
                for (int nu = 1; nu <= 40; nu += 6)
                    for (int m = -n; m <= n; m += 3)
                        for (int mu = theta == 0.0L ? m : -nu; mu <= nu; mu += theta == 0.0L ? 1000 : 3) {
                            if (mu < -nu || mu > nu) continue;
                            try {
                                const Timed t = Time(m, n, mu, nu, {kd, theta, 0.3L}, tr::Wave::Outgoing);
                                ++total;
                                raised += t.bits > 128;
                                largest = std::max(largest, t.bits);
                                ms += t.ms;
                            } catch (const tr::OutsideExtendedRange&) {}
                        }
            std::printf(
                "  theta = %.1Lf kd = %-6Lg %5d pairs: %5.1f%% above 128 bits, largest %ld bits, mean %.3f ms\n", theta,
                kd, total, 100.0 * raised / std::max(total, 1), largest, ms / std::max(total, 1));
        }
}

}  // namespace

int main() {
    Times();
    Shares();
}
