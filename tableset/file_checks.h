#pragma once
// Checking the two files of one table (N, n), each read once against its
// reference values (reference_values.h). Defects go into the table's check;
// a defect never ends the check of the other file.
#include <cstdint>

#include "parallel_run.h"
#include "reference_values.h"
#include <gaunt/tableset/verify_tables.h>

namespace gaunt::tableset::detail {

// Every position record equals the one the position layout gives.
void CheckPositionFile(std::int32_t N, std::int32_t n, TableCheck& check);

// A set by the recursion: every record bit for bit what the kernel's
// generator computes, and every coefficient measured against `exact`, the
// table's values in record order. Returns false when the run stopped
// before the end of the file.
bool CheckRecursionCoefficientFile(std::int32_t N, std::int32_t n, TableCheck& check, RunState& state,
                                   const long double* exact);

// A correctly rounded set: every record equal to `exact` bit for bit.
// Returns false when the run stopped before the end of the file.
bool CheckCorrectlyRoundedCoefficientFile(std::int32_t N, std::int32_t n, TableCheck& check, RunState& state,
                                          const GroupValues& exact);

}  // namespace gaunt::tableset::detail
