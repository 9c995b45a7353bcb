// Position files: the layout's own writer, as one task of a run, stopping
// within a block when the run stops.
#include <gaunt/platform/exclusive_file.h>
#include "file_writers.h"
#include <gaunt/positions/position_file.h>
#include <gaunt/tableset/table_set.h>
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset::detail {

FinishedFile WritePositionFileOf(std::int32_t N, std::int32_t n, const SetFolder& folder, const std::string& name,
                                 RunState& state) {
    if (state.Stopping()) return nullptr;
    auto out = std::make_unique<TableFile>(folder, name);
    try {
        if (!positions::WritePositionRecords(N, n, out->file(), [&state] { return state.Stopping(); })) return nullptr;
    } catch (const platform::EInOutError& e) { throw TableFileFailed(folder.PathOf(name), e.what()); }
    state.GroupsDone(GroupCount(N, n));
    return out;
}

}  // namespace gaunt::tableset::detail
