#pragma once
// The files a resume keeps. A file present under a name of the set is kept
// only when it is of the set the run writes: its size is the one of its
// (N, n), and its first records are what the run would write there (the
// first group of a coefficient file in the run's arithmetic, the first
// records of a position file as the layout gives them). A cheap check: a
// few records read, a group or two computed, whatever the size of the file.
#include <cstdint>
#include <optional>
#include <string>

#include "set_folder.h"
#include <gaunt/tableset/table_set.h>
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset::detail {

struct Unfit {
    PresentFileUnfit::Holds holds;
    // What the file holds, continuing "<file> ...": "holds 3 bytes, but the
    // file for N = 3, n = 2 has 1680", "holds correctly rounded values".
    std::string text;
};

// Why the file `name` of table (N, n) in `folder`, a coefficient file or a
// position file, cannot stay in a set of `arithmetic`; nothing when it can.
std::optional<Unfit> UnfitPresentFile(const SetFolder& folder, const std::string& name, std::int32_t N, std::int32_t n,
                                      bool coefficients, Arithmetic arithmetic);

}  // namespace gaunt::tableset::detail
