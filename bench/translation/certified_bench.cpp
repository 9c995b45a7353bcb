// Cost and reach of the certified single pairs (translation::Coefficients):
//   times    median and worst time of one pair at n = nu = 100 over a spread
//            of orders m, mu, the extreme m = mu = -100 at kd = 1000,
//            theta = 0 (kappa ~ 1e170) among them (goals: 5 ms median,
//            50 ms worst);
//   shares   per kd, the share of pairs (n, nu <= 40, every fourth order)
//            that needed more than the first working precision, i.e. whose
//            terms cancel beyond what 128 bits settle, and the largest
//            precision any needed.
// A plain program: one run prints every figure side by side.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

#include <gaunt/translation/translation.h>

#include "certified.h"

namespace {

namespace tr = gaunt::translation;
using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

struct Timed {
    double ms;
    long bits;
};

Timed Time(int m, int n, int mu, int nu, const tr::Displacement& d, tr::Wave w) {
    const auto start = Clock::now();
    const tr::detail::CertifiedRun run = tr::detail::CertifiedPairRun(m, n, mu, nu, d, w, tr::Normalization::Plain);
    return {Milliseconds(Clock::now() - start), run.precisionBits};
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
    std::printf("  %zu pairs: median %.2f ms, worst %.2f ms\n", all.size(), all[all.size() / 2], all.back());
    std::printf("  m = mu = -100, kd = 1000, theta = 0: %.2f ms at %ld bits\n", extreme.ms, extreme.bits);
}

void Shares() {
    std::printf("share of pairs (n, nu <= 40) needing more than 128 bits, by kd (theta = 0.7, outgoing):\n");
    for (long double kd : {1e-3L, 1.0L, 10.0L, 100.0L, 1000.0L, 1e4L}) {
        int total = 0, raised = 0;
        long largest = 0;
        double ms = 0;
        for (int n = 1; n <= 40; n += 3)
            for (int nu = 1; nu <= 40; nu += 3)
                for (int m = -n; m <= n; m += 4)
                    for (int mu = -nu; mu <= nu; mu += 4) {
                        try {
                            const Timed t = Time(m, n, mu, nu, {kd, 0.7L, 0.3L}, tr::Wave::Outgoing);
                            ++total;
                            raised += t.bits > 128;
                            largest = std::max(largest, t.bits);
                            ms += t.ms;
                        } catch (const tr::OutsideExtendedRange&) {
                        }
                    }
        std::printf("  kd = %-6Lg %5d pairs: %5.1f%% above 128 bits, largest %ld bits, mean %.3f ms\n", kd, total,
                    100.0 * raised / std::max(total, 1), largest, ms / std::max(total, 1));
    }
}

}  // namespace

int main() {
    Times();
    Shares();
}
