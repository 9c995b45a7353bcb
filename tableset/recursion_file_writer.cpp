// Coefficient files by the window's recursion: the kernel's generator
// feeding an exclusively created file, with the true cause of a failure
// (the operating system's reason, or the arithmetic) instead of the
// window's one warning.
#include <exception>

#include <gaunt/platform/exclusive_file.h>
#include "file_writers.h"
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset::detail {

FinishedFile WriteRecursionCoefficientFile(std::int32_t N, std::int32_t n, const SetFolder& folder,
                                           const std::string& name, RunState& state) {
    const std::filesystem::path file = folder.PathOf(name);
    auto out = std::make_unique<TableFile>(folder, name);
    try {
        if (!RecursionRecords(N, n, *out, state)) return nullptr;
    } catch (const platform::EInOutError& e) {
        throw TableFileFailed(file, e.what());
    } catch (const std::exception& e) {
        throw TableFileFailed(file, file.string() + ": the recursion failed: " + e.what());
    }
    return out;
}

}  // namespace gaunt::tableset::detail
