// Position files: the layout's own writer, as one task of a run.
#include "exclusive_file.h"
#include "file_writers.h"
#include "position_file.h"
#include "table_set.h"
#include "table_set_errors.h"

namespace tableset::detail {

bool WritePositionFileOf(std::int32_t N, std::int32_t n, const std::filesystem::path& file, RunState& state) {
    if (state.Stopping()) return false;
    try {
        positions::WritePositionFile(N, n, file);
    } catch (const EInOutError& e) {
        throw TableFileFailed(file, e.what());
    }
    state.GroupsDone(GroupCount(N, n));
    state.FileDone();
    return true;
}

}  // namespace tableset::detail
