#pragma once
// The checks every request of a set passes before any work: orders within
// what the arithmetic allows, and the folder (made when only it is missing;
// it is then opened once for the run, set_folder.h).
#include <cstdint>
#include <filesystem>
#include <optional>

#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset::detail {

enum class OrderUse { CoefficientTables, PositionFiles };

// Throws OrderOutOfRange for N outside 1 .. MaxN (MaxTableN for position
// files alone) and for n outside 1 .. N.
void CheckOrders(std::int32_t N, std::optional<std::int32_t> n, Arithmetic arithmetic, OrderUse use);

// The folder a set is written into: made, as mkdir makes it, when it is
// missing but its parent folder exists (its entry then flushed so that the
// set's files do not outlive their folder's name in a power loss); refused
// when opened for the run otherwise (set_folder.h). A missing parent is never made: a mistyped
// path should fail, not grow a tree of folders.
void PrepareFolder(const std::filesystem::path& folder);

}  // namespace gaunt::tableset::detail
