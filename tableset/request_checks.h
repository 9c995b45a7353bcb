#pragma once
// The check every request of a set passes before any work: orders within
// what the arithmetic allows (the folder is checked as it is opened,
// set_folder.h).
#include <cstdint>
#include <optional>

#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset::detail {

enum class OrderUse { CoefficientTables, PositionFiles };

// Throws OrderOutOfRange for N outside 1 .. MaxN (MaxTableN for position
// files alone) and for n outside 1 .. N.
void CheckOrders(std::int32_t N, std::optional<std::int32_t> n, Arithmetic arithmetic, OrderUse use);

}  // namespace gaunt::tableset::detail
