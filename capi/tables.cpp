// Whole coefficient tables in the caller's memory, in the record order of
// the coefficient file: by the recursion exactly the bytes the table
// generator writes, correctly rounded from the evaluator.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <gaunt/kernel/Gaunt_recursive.h>
#include "arithmetic.h"
#include "call_guard.h"
#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/format/table_format.h>
#include "extended_values.h"
#include <gaunt/kernel/record_file.h>
#include "stop_poller.h"

namespace gaunt::capi {
namespace {

static_assert(GAUNT_MAX_TABLE_N == correctly_rounded::MaxTableN);

std::string TableName(int N, int n) {
    return "coefficient table N = " + std::to_string(N) + ", n = " + std::to_string(n);
}

// Records of (N, n); refuses N and n outside 1 <= n <= N <= GAUNT_MAX_TABLE_N.
std::size_t TableLength(int N, int n) {
    return static_cast<std::size_t>(correctly_rounded::TableRecordCount(N, n));
}

[[noreturn]] void ThrowStopped(int N, int n) {
    throw Refusal(GAUNT_INTERRUPTED, TableName(N, n) + ": stopped on request");
}

// The generator's records, taken into the caller's long doubles as they come.
class CallerMemorySink final : public kernel::RecordSink {
public:
    CallerMemorySink(long double* values, std::size_t capacity) : values_(values), capacity_(capacity) {}

    void Write(const unsigned char* bytes, std::size_t count) override {
        const std::size_t records = count / kernel::kExtendedRecordSize;
        if (count % kernel::kExtendedRecordSize != 0 || records > capacity_ - written_)
            throw Refusal(GAUNT_INTERNAL_ERROR, "the table generator gave more records than the table has");
        for (std::size_t i = 0; i < records; ++i)
            StoreRecord(bytes + i * kernel::kExtendedRecordSize, values_ + written_ + i);
        written_ += records;
    }
    void Close() override {}
    void Discard() noexcept override {}

private:
    long double* values_;
    std::size_t capacity_;
    std::size_t written_ = 0;
};

// Refuses the tables (N, n) the arithmetic does not make.
void CheckTableOrder(Arithmetic kind, int N, int n) {
    if (kind == Arithmetic::Recursion && N > GAUNT_MAX_RECURSION_TABLE_N)
        throw Refusal(GAUNT_DEGREE_TOO_LARGE,
                      TableName(N, n) + ": the recursion makes tables up to N = " +
                          std::to_string(GAUNT_MAX_RECURSION_TABLE_N) +
                          ", where its accuracy test holds; correctly rounded tables go up to N = " +
                          std::to_string(GAUNT_MAX_TABLE_N));
}

void RecursionTable(int N, int n, long double* values, std::size_t records, StopPoller& poller) {
    CallerMemorySink sink(values, records);
    const auto stop = [&poller] { return poller.StopRequested(); };
    if (kernel::GenerateCoefficientRecords(N, n, sink, stop) == kernel::TableRunEnd::Stopped) ThrowStopped(N, n);
}

void CorrectlyRoundedTable(int N, int n, long double* values, StopPoller& poller) {
    // At most a few thousand records at a time (a group holds at most n + 1),
    // about half a millisecond of work: a stop request is heard within a few
    // chunks, and each chunk's evaluator sets up its factors of the degrees
    // once for many groups.
    constexpr std::int64_t kRecordsPerChunk = 4096;
    const std::int64_t groupsPerChunk = std::max<std::int64_t>(1, kRecordsPerChunk / (n + 1));
    const std::int64_t groups = correctly_rounded::TableGroupCount(N, n);
    std::vector<long double> chunk;
    std::size_t done = 0;
    for (std::int64_t first = 0; first < groups; first += groupsPerChunk) {
        if (poller.StopRequested()) ThrowStopped(N, n);
        chunk.clear();
        correctly_rounded::TableGroups(N, n, first, std::min(groupsPerChunk, groups - first), chunk);
        for (const long double value : chunk) StoreValue(value, values + done++);
    }
}

}  // namespace
}  // namespace gaunt::capi

using namespace gaunt::capi;

extern "C" {

int gaunt_table_length(int N, int n, size_t* records) {
    return Guarded([&] {
        RequirePointer(records, "records");
        *records = TableLength(N, n);
    });
}

int gaunt_table(int N, int n, int arithmetic, long double* values, size_t capacity, gaunt_stop_callback stop,
                void* stop_data) {
    return Guarded([&] {
        RequirePointer(values, "values");
        const Arithmetic kind = ArithmeticOf(arithmetic);
        const std::size_t records = TableLength(N, n);
        CheckTableOrder(kind, N, n);
        RequireCapacity(capacity, records, "the table");
        StopPoller poller(stop, stop_data);
        if (kind == Arithmetic::Recursion)
            RecursionTable(N, n, values, records, poller);
        else
            CorrectlyRoundedTable(N, n, values, poller);
    });
}

int gaunt_table_indices(int N, int n, gaunt_record_index* indices, size_t capacity) {
    return Guarded([&] {
        RequirePointer(indices, "indices");
        RequireCapacity(capacity, TableLength(N, n), "the table");
        std::size_t k = 0;
        for (int m = -n; m <= n; ++m)
            for (int nu = 1; nu <= N; ++nu)
                for (int mu = -nu; mu <= nu; ++mu) {
                    const auto Q = static_cast<int>(gaunt::format::GroupBound(m, n, mu, nu));
                    for (int q = 0; q <= Q; ++q) indices[k++] = gaunt_record_index{m, nu, mu, n + nu - 2 * q};
                }
    });
}

}  // extern "C"
