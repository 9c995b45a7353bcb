#pragma once
// The table generator's adjustable parts, for tests and benchmarks: how it
// evaluates factorials, where its bytes go, and what happens inside each
// group's arithmetic. WriteCoefficientFile without options uses the defaults.
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/kernel/record_file.h>

namespace gaunt::kernel {

enum class FactorialEvaluation {
    OncePerRun,  // each factorial value evaluated once per run and reused
    EveryCall,   // Factorial evaluated afresh wherever a formula names it
};

// Runs inside the arithmetic of group (m, nu, mu), after its records are
// computed and before they are tested for faults and kept. Tests raise
// floating-point faults there, as the arithmetic would.
using InsideGroup = std::function<void(std::int32_t m, std::int32_t nu, std::int32_t mu)>;

struct TableRunOptions {
    FactorialEvaluation factorials = FactorialEvaluation::OncePerRun;
    // Creates the file the records go to; empty means CreateExclusiveFile.
    std::function<std::unique_ptr<RecordSink>(const std::string&)> openSink;
    InsideGroup insideGroup;
};

void WriteCoefficientFile(std::int8_t N, std::int8_t n, const std::string& fileName, const TableRunHost& host,
                          const TableRunOptions& options);

// A group whose recursion strays from its closed form by more than the
// accuracy threshold (or by NaN). The message names the group's last
// computed coefficient and the deviation.
class AccuracyTestFailed : public std::runtime_error {
public:
    AccuracyTestFailed(int m, int n, int mu, int nu, int p, long double eps);
};

enum class TableRunEnd { Complete, Stopped };

// The records of the coefficient file for N and n (0 <= n <= N <= 127), in
// file order, appended to `sink` group by group; the sink is neither created
// nor closed here. `stopBeforeGroup` runs before every group; when it returns
// true the run ends at once with Stopped, leaving whole groups in the sink.
// Failures are thrown as they happen: FloatingPointError, AccuracyTestFailed,
// KernelRangeError, and whatever the sink throws (EInOutError). Headless
// callers use this to report the true cause; WriteCoefficientFile wraps it
// with the window's file handling and its one warning.
// Floating-point faults are tested once per group, after its arithmetic:
// a group that met one writes nothing, and when it met several kinds,
// invalid operation is reported before division by zero before overflow.
// Flags raised by `stopBeforeGroup` (a window's handlers) are no faults of
// the run; they are set aside and raised again when the run ends.
TableRunEnd GenerateCoefficientRecords(std::int32_t N, std::int32_t n, RecordSink& sink,
                                       const std::function<bool()>& stopBeforeGroup,
                                       FactorialEvaluation factorials = FactorialEvaluation::OncePerRun,
                                       const InsideGroup& insideGroup = {});

// Bounds of the group (m, nu, mu) of the tables with split value n (orders
// of a table, that is of 8-bit size).
struct GroupBounds {
    std::int32_t x;     // n + nu - |m + mu|
    std::int32_t Q;     // index of the group's last record
    std::int32_t K;     // index of the last computed coefficient
    std::int32_t pmin;  // lowest degree computed, n + nu - 2K
};
GroupBounds BoundsOfGroup(std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu);

}  // namespace gaunt::kernel
