#pragma once
// The handles of the translation plans, as open_sets.h keeps those of the
// table sets: a number handed out once and never again, looked up and never
// dereferenced, so a freed or foreign handle (a table set's among them) is
// refused instead of read through. A call holds its plan for its duration.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <gaunt/translation/translation.h>
#include <gaunt_tables/gaunt_tables.h>

namespace gaunt::capi {

class PlanHandles {
public:
    // The one table of the process, never destroyed.
    static PlanHandles& Instance();
    gaunt_translation_plan* Add(std::shared_ptr<const translation::Plan> plan);
    // A Refusal (GAUNT_INVALID_ARGUMENT) for a handle that is not a live plan.
    std::shared_ptr<const translation::Plan> Find(const gaunt_translation_plan* handle);
    // An unknown or null handle is ignored.
    void Remove(gaunt_translation_plan* handle) noexcept;

private:
    std::mutex lock_;
    // Odd multiples of 8: never a table set's handle (multiples of 16).
    std::uintptr_t lastHandle_ = 8;
    std::unordered_map<std::uintptr_t, std::shared_ptr<const translation::Plan>> plans_;
};

}  // namespace gaunt::capi
