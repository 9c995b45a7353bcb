// Coefficient files by the window's recursion: the kernel's generator
// feeding an exclusively created file, with the true cause of a failure
// (the operating system's reason, or the arithmetic) instead of the
// window's one warning.
#include <exception>

#include "coefficient_table.h"
#include "exclusive_file.h"
#include "file_writers.h"
#include "record_file.h"
#include "table_set_errors.h"

namespace tableset::detail {

bool WriteRecursionCoefficientFile(std::int32_t N, std::int32_t n, const std::filesystem::path& file,
                                   RunState& state) {
    std::unique_ptr<RecordSink> sink;
    try {
        sink = CreateExclusiveFile(file.string());
    } catch (const EInOutError& e) {
        throw TableFileFailed(file, e.what());
    }
    GroupTally tally(state);
    try {
        const auto stopBeforeGroup = [&] {
            if (state.Stopping()) return true;
            tally.Add();
            return false;
        };
        if (GenerateCoefficientRecords(N, n, *sink, stopBeforeGroup) == TableRunEnd::Stopped) {
            sink->Discard();
            return false;
        }
        sink->Close();
    } catch (const EInOutError& e) {
        sink->Discard();
        throw TableFileFailed(file, e.what());
    } catch (const std::exception& e) {
        sink->Discard();
        throw TableFileFailed(file, file.string() + ": the recursion failed: " + e.what());
    }
    state.FileDone();
    return true;
}

}  // namespace tableset::detail
