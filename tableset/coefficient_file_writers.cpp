// Coefficient files of a set: by the window's recursion (the kernel's
// generator feeding the file), or correctly rounded (the evaluator's groups
// in chunks on several threads, table_records.h), each failure named with
// the file and its true cause (the operating system's reason, or the
// arithmetic) instead of the window's one warning.
#include <exception>
#include <functional>

#include <gaunt/platform/exclusive_file.h>
#include "file_writers.h"
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset::detail {
namespace {

// The file `name`, its records written by `records` (false: the run stopped
// first); `failed` says what failed when the records could not be made.
FinishedFile WriteCoefficientFile(const SetFolder& folder, const std::string& name, const char* failed,
                                  const std::function<bool(kernel::RecordSink&)>& records) {
    const std::filesystem::path file = folder.PathOf(name);
    auto out = std::make_unique<TableFile>(folder, name);
    try {
        if (!records(*out)) return nullptr;
    } catch (const platform::EInOutError& e) {
        throw TableFileFailed(file, e.what());
    } catch (const std::exception& e) {
        throw TableFileFailed(file, file.string() + ": " + failed + " failed: " + e.what());
    }
    return out;
}

}  // namespace

FinishedFile WriteRecursionCoefficientFile(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                           const std::string& name, RunState& state) {
    return WriteCoefficientFile(folder, name, "the recursion",
                                [&](kernel::RecordSink& sink) { return RecursionRecords(N, n, sink, state); });
}

FinishedFile WriteCoefficientFileInChunks(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                          const std::string& name, RunState& state, unsigned threads,
                                          const GroupValues& values) {
    return WriteCoefficientFile(folder, name, "computing the coefficients", [&](kernel::RecordSink& sink) {
        return RecordsInChunks(N, n, sink, state, threads, values);
    });
}

FinishedFile WriteCorrectlyRoundedCoefficientFile(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                                  const std::string& name, RunState& state, unsigned threads) {
    return WriteCoefficientFileInChunks(N, n, folder, name, state, threads, CorrectlyRoundedGroups(N, n));
}

}  // namespace gaunt::tableset::detail
