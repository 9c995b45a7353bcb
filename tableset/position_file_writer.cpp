// Position files: the layout's own writer, as one task of a run, stopping
// within a block when the run stops.
#include "exclusive_file.h"
#include "file_writers.h"
#include "position_file.h"
#include "table_set.h"
#include "table_set_errors.h"

namespace tableset::detail {

FinishedFile WritePositionFileOf(std::int32_t N, std::int32_t n, const SetFolder& folder, const std::string& name,
                                 RunState& state) {
    if (state.Stopping()) return nullptr;
    auto out = std::make_unique<TableFile>(folder, name);
    try {
        if (!positions::WritePositionRecords(N, n, out->file(), [&state] { return state.Stopping(); })) return nullptr;
    } catch (const EInOutError& e) {
        throw TableFileFailed(folder.PathOf(name), e.what());
    }
    state.GroupsDone(GroupCount(N, n));
    return out;
}

}  // namespace tableset::detail
