#pragma once
// One coefficient table into the caller's memory instead of a file: the
// values the coefficient file Vorlane_<N>_<n>.dat of the arithmetic holds, in
// its record order, for a caller that wants the numbers rather than the file.
// The table is computed as a set's files are: by the same code, on the cores
// the run control allows, heeding its stop requests and telling its progress
// (the table counts as one file).
#include <cstdint>
#include <span>

#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset {

enum class TableEnd { Complete, Stopped };

// Computes the table (N, n) of `arithmetic` into the first
// CoefficientRecordCount(N, n) elements of `values`. Each element is the
// file's 10-byte record in a long double, the bytes of the element beyond
// the record zero, so that equal values give equal bytes. By the recursion
// the values are bit for bit the file's, its accuracy test included.
//
// Refuses, before anything is computed, N and n outside what the arithmetic
// makes (OrderOutOfRange, as WriteTables refuses them) and memory of fewer
// elements than the table has records (MemoryTooSmall). A failure of the
// arithmetic is thrown as the arithmetic throws it (FloatingPointError,
// AccuracyTestFailed). Returns Stopped when a stop request ended the run
// before the last record (the values are then written only in part).
TableEnd TableIntoMemory(std::int32_t N, std::int32_t n, Arithmetic arithmetic, std::span<long double> values,
                         const RunControl& control = {});

}  // namespace gaunt::tableset
