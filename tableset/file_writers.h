#pragma once
// Writing one file of a set. Each writer creates its file `name` in the
// run's folder (held open for the whole run) exclusively, never replacing
// anything, checks every write, and either completes the file or discards
// it: after a stop or a failure nothing of it remains. A complete
// file is returned unpublished, for the run's publisher to flush and name
// (TableFile::Publish); a stopped writer returns nothing. Failures are
// thrown as TableFileFailed naming the file and the reason.
#include <cstdint>
#include <filesystem>

#include "parallel_run.h"
#include "set_folder.h"
#include "table_file.h"
#include "table_records.h"

namespace gaunt::tableset::detail {

// The coefficient file of N and n by the calculator window's recursion, bit
// for bit the file its table mode writes.
FinishedFile WriteRecursionCoefficientFile(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                           const std::string& name, RunState& state);

// The correctly rounded coefficient file of N and n, its groups computed on
// `threads` threads and written in file order.
FinishedFile WriteCorrectlyRoundedCoefficientFile(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                                  const std::string& name, RunState& state, unsigned threads);

// A coefficient file whose values come from `values`, in chunks on `threads`
// threads and written strictly in file order (RecordsInChunks), so the bytes
// do not depend on the number of threads.
FinishedFile WriteCoefficientFileInChunks(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                          const std::string& name, RunState& state, unsigned threads,
                                          const GroupValues& values);

// The position file of N and n; a stop request is honoured within one block
// of it.
FinishedFile WritePositionFileOf(std::int32_t N, std::int32_t n, const SetFolder& folder, const std::string& name,
                                 RunState& state);

}  // namespace gaunt::tableset::detail
