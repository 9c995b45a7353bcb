// A coefficient file computed in chunks on several threads (table_records.h),
// its failures named with the file.
#include <exception>

#include <gaunt/platform/exclusive_file.h>
#include "file_writers.h"
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset::detail {

// Creates the table file, has RecordsInChunks fill it from the group values, and passes ownership
// to the caller, or returns null when the filling reports false.
FinishedFile WriteCoefficientFileInChunks(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                          const std::string& name, RunState& state, unsigned threads,
                                          const GroupValues& values) {
    const std::filesystem::path file = folder.PathOf(name);
    // Constructed outside the try, so an exception thrown here reaches the caller unwrapped.
    auto out = std::make_unique<TableFile>(folder, name);
    try {
        // On false, leaving the function destroys the TableFile, so callers must test for null.
        if (!RecordsInChunks(N, n, *out, state, threads, values)) return nullptr;
    } catch (const platform::EInOutError& e) {
        throw TableFileFailed(file, e.what());
    } catch (const std::exception& e) {
        throw TableFileFailed(file, file.string() + ": computing the coefficients failed: " + e.what());
    }
    return out;
}

}  // namespace gaunt::tableset::detail
