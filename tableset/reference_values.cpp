#include "reference_values.h"

#include <algorithm>
#include <stdexcept>

#include "correctly_rounded.h"
#include "exact_gaunt.h"
#include "group_walk.h"
#include "table_set.h"

namespace tableset::detail {

GroupValues IndependentExactValues(std::int32_t N, std::int32_t n) {
    return [N, n](std::int64_t firstGroup, std::int64_t count, std::vector<long double>& out) {
        GroupWalk walk = GroupWalk::At(N, n, firstGroup);
        for (std::int64_t g = 0; g < count; ++g, walk.Next()) {
            const std::vector<long double> values = ExactGauntGroupRounded(walk.m(), n, walk.mu(), walk.nu(), walk.Q());
            out.insert(out.end(), values.begin(), values.end());
        }
    };
}

GroupValues EvaluatorValues(std::int32_t N, std::int32_t n) {
    return [N, n](std::int64_t firstGroup, std::int64_t count, std::vector<long double>& out) {
        correctly_rounded::TableGroups(N, n, firstGroup, count, out);
    };
}

ValueStream::ValueStream(std::int32_t N, std::int32_t n, GroupValues source)
    : source_(std::move(source)), groups_(GroupCount(N, n)) {
    groupsPerBlock_ = std::max<std::int64_t>(1, 16384 / (std::int64_t{n} + 1));
}

void ValueStream::Refill() {
    if (nextGroup_ >= groups_) throw std::logic_error("reading beyond the last record of a table");
    const std::int64_t count = std::min(groupsPerBlock_, groups_ - nextGroup_);
    values_.clear();
    source_(nextGroup_, count, values_);
    nextGroup_ += count;
    at_ = 0;
}

}  // namespace tableset::detail
