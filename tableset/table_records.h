#pragma once
// The records of one coefficient table, computed in file order and handed to
// a record sink: a file of a set, a file under check, or the caller's memory.
// Whatever the sink, the same code walks the table and heeds the run's stop
// flag, so a table in memory is the bytes of its file.
#include <cstdint>
#include <functional>
#include <vector>

#include <gaunt/kernel/record_file.h>

#include "parallel_run.h"

namespace gaunt::tableset::detail {

// The values of the groups [firstGroup, firstGroup + count) of one table, in
// record order, appended to `out`; must allow calls from several threads.
using GroupValues = std::function<void(std::int64_t firstGroup, std::int64_t count, std::vector<long double>& out)>;

// The correctly rounded evaluator's groups of the table (N, n).
GroupValues CorrectlyRoundedGroups(std::int32_t N, std::int32_t n);

// The table (N, n) by the calculator window's recursion, group by group into
// `sink`, each group counted in the run's tally. Returns false when the run
// stopped before a group (whole groups are then in the sink), true once every
// record is. Failures of the arithmetic (FloatingPointError,
// AccuracyTestFailed) and of the sink are thrown as they are.
bool RecursionRecords(std::int32_t N, std::int32_t n, kernel::RecordSink& sink, RunState& state);

// The table (N, n) whose values come from `values`: its groups are taken in
// chunks, computed on `threads` threads at once and handed to `sink` strictly
// in record order, so the records do not depend on the number of threads.
// Memory stays at a few chunks per thread whatever the size of the table.
// Returns false when the run stopped before the last chunk, true once every
// record is in the sink. The first failure of `values` or of the sink is
// rethrown as it is, once every thread has ended.
bool RecordsInChunks(std::int32_t N, std::int32_t n, kernel::RecordSink& sink, RunState& state, unsigned threads,
                     const GroupValues& values);

}  // namespace gaunt::tableset::detail
