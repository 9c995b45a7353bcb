#pragma once
// Checking the two files of one table (N, n) in the check's folder, each
// read once against its reference values (reference_values.h). Defects go
// into the table's check; a defect never ends the check of the other file.
// A coefficient file whose records differ says what its first group holds
// (the other arithmetic's values, say), and one whose records are all zero
// is one defect that says so.
#include <cstdint>

#include "parallel_run.h"
#include "reference_values.h"
#include "set_folder.h"
#include <gaunt/tableset/verify_tables.h>

namespace gaunt::tableset::detail {

// Every position record equals the one the position layout gives.
void CheckPositionFile(const SetFolder& folder, std::int32_t N, std::int32_t n, TableCheck& check);

// A set by the recursion: every record bit for bit what the kernel's
// generator computes, and every coefficient measured against `exact`, the
// table's values in record order. Returns false when the run stopped
// before the end of the file.
bool CheckRecursionCoefficientFile(const SetFolder& folder, std::int32_t N, std::int32_t n, TableCheck& check,
                                   RunState& state, const long double* exact);

// A correctly rounded set: every record equal to `exact` bit for bit.
// Returns false when the run stopped before the end of the file.
bool CheckCorrectlyRoundedCoefficientFile(const SetFolder& folder, std::int32_t N, std::int32_t n, TableCheck& check,
                                          RunState& state, const GroupValues& exact);

}  // namespace gaunt::tableset::detail
