// Whole coefficient tables in the caller's memory, in the record order of
// the coefficient file: computed by the table-set library as it computes the
// files (by the recursion exactly the bytes the table generator writes,
// correctly rounded from the evaluator), its refusals in the C functions'
// words.
#include <cstddef>
#include <span>
#include <string>

#include "arithmetic.h"
#include "call_guard.h"
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/format/table_format.h>
#include <gaunt/tableset/table_into_memory.h>
#include <gaunt/tableset/table_set_errors.h>
#include "stop_request.h"

namespace gaunt::capi {
namespace {

static_assert(GAUNT_MAX_TABLE_N == correctly_rounded::MaxTableN);

std::string TableName(int N, int n) {
    return "coefficient table N = " + std::to_string(N) + ", n = " + std::to_string(n);
}

// Records of (N, n); refuses N and n outside 1 <= n <= N <= GAUNT_MAX_TABLE_N.
std::size_t TableLength(int N, int n) { return static_cast<std::size_t>(correctly_rounded::TableRecordCount(N, n)); }

// The table (N, n) into the caller's `capacity` values, once TableLength
// accepted N and n. One core, as a table always took: a caller wanting
// several tables at once asks for them from several threads.
void TableInto(int N, int n, Arithmetic kind, long double* values, std::size_t capacity, gaunt_stop_callback stop,
               void* stopData) {
    tableset::RunControl control;
    control.threads = 1;
    control.stopRequested = StopRequestOf(stop, stopData);
    tableset::TableEnd end;
    try {
        end = tableset::TableIntoMemory(N, n, kind, std::span<long double>(values, capacity), control);
    } catch (const tableset::OrderOutOfRange& e) {
        // What is left to refuse of the orders: an N the recursion does not
        // make (its accuracy test fails beyond).
        const bool recursionN = kind == Arithmetic::Recursion && e.order() == tableset::OrderOutOfRange::Order::N;
        if (!recursionN || e.value() <= e.highest()) throw;
        throw Refusal(GAUNT_DEGREE_TOO_LARGE,
                      TableName(N, n) + ": the recursion makes tables up to N = " + std::to_string(e.highest()) +
                          ", where its accuracy test holds; correctly rounded tables go up to N = " +
                          std::to_string(GAUNT_MAX_TABLE_N));
    } catch (const tableset::MemoryTooSmall& e) { RefuseCapacity(e.available(), e.needed(), "the table"); }
    if (end == tableset::TableEnd::Stopped) throw Refusal(GAUNT_INTERRUPTED, TableName(N, n) + ": stopped on request");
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
        TableLength(N, n);  // refuses N and n as gaunt_table_length does
        TableInto(N, n, kind, values, capacity, stop, stop_data);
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
