// The table generator: every group (m, nu, mu) of a coefficient table in
// file order, its accuracy test, and its records appended to a sink.
//
// Floating-point faults are tested once per group, after the group's
// arithmetic and before its records are kept: the flags are sticky, so one
// test sees every fault of the group, and a group that met one writes
// nothing. Flags raised between groups (by a window's handlers during its
// message pump) are set aside and handed back when the run ends.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>

#include <gaunt/format/table_format.h>
#include <gaunt/kernel/coefficient_table.h>
#include "fp_guard.h"
#include <gaunt/kernel/record_file.h>
#include "table_arithmetic.h"

namespace gaunt::kernel {

AccuracyTestFailed::AccuracyTestFailed(int m, int n, int mu, int nu, int p, long double eps)
    : std::runtime_error([&] {
          char deviation[32];
          std::snprintf(deviation, sizeof deviation, "%.3Le", eps);
          return "the recursion for " + format::IndicesText(m, n, mu, nu, p) + " deviates by " + deviation +
                 " from its closed form, more than the accuracy test allows (1e-5)";
      }()) {}

// The extended value nearest to 1e-5, given by its bits.
long double AccuracyThreshold() {
    static constexpr unsigned char kBytes[10] = {0x23, 0x84, 0x47, 0x1B, 0x47, 0xAC, 0xC5, 0xA7, 0xEE, 0x3F};
    long double threshold = 0.0L;
    std::memcpy(&threshold, kBytes, sizeof kBytes);
    return threshold;
}

GroupBounds BoundsOfGroup(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu) {
    GroupBounds b{};
    b.x = n + nu - std::abs(m + mu);
    const std::int32_t half = b.x / 2;
    // x/2 rounded to nearest, ties to even, as the real-to-integer conversion does.
    const std::int32_t rounded = (b.x % 2 == 0 || half % 2 == 0) ? half : half + 1;
    b.Q = std::min({n, nu, rounded});
    b.K = std::min({n, nu, half});
    b.pmin = n + nu - 2 * b.K;
    return b;
}

TableRunEnd GenerateCoefficientRecords(std::int32_t N, std::int32_t n, RecordSink& sink,
                                       const std::function<bool()>& stopBeforeGroup, FactorialEvaluation factorials,
                                       const InsideGroup& insideGroup) {
    // N < 1 or n < 0: a table without groups, whose file stays empty; the
    // run's values are made for tables with groups only.
    if (N < 1 || n < 0) return TableRunEnd::Complete;
    fpguard::CallerFlags callerFlags;
    TableArithmetic arithmetic(N, n, factorials);
    fpguard::ThrowOnFault();  // the run's AlphaCoef values
    const long double threshold = AccuracyThreshold();
    RecordWriter writer(sink);
    for (std::int32_t m = -n; m <= n; ++m) {
        for (std::int32_t nu = 1; nu <= N; ++nu) {
            for (std::int32_t mu = -nu; mu <= nu; ++mu) {
                if (stopBeforeGroup && stopBeforeGroup()) return TableRunEnd::Stopped;
                callerFlags.SetAside();

                // The records go straight into the writer's buffer; they
                // count only once committed.
                const GroupBounds b = BoundsOfGroup(m, n, mu, nu);
                const auto records = static_cast<std::size_t>(b.Q) + 1;
                long double eps = arithmetic.Group(m, nu, mu, b, writer.Reserve(records));
                fpguard::Pin(eps);  // the whole group's arithmetic is done before the test
                if (insideGroup) insideGroup(m, nu, mu);
                fpguard::ThrowOnFault();
                if (!(eps <= threshold))  // NaN fails too
                    throw AccuracyTestFailed(m, n, mu, nu, b.pmin, eps);
                writer.Commit(records);
            }
        }
    }
    writer.Flush();
    return TableRunEnd::Complete;
}

}  // namespace gaunt::kernel
