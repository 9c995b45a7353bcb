// The handles of the translation plans (see plan_handles.h).
#include "plan_handles.h"

#include <cstdio>
#include <string>
#include <utility>

#include "call_guard.h"

namespace gaunt::capi {

PlanHandles& PlanHandles::Instance() {
    static PlanHandles* const plans = new PlanHandles;
    return *plans;
}

gaunt_translation_plan* PlanHandles::Add(std::shared_ptr<const translation::Plan> plan) {
    const std::lock_guard<std::mutex> guard(lock_);
    // Starting from 8, the handles run 24, 40, 56 and so on, so null is never a key.
    lastHandle_ += 16;
    plans_.emplace(lastHandle_, std::move(plan));
    return reinterpret_cast<gaunt_translation_plan*>(lastHandle_);
}

std::shared_ptr<const translation::Plan> PlanHandles::Find(const gaunt_translation_plan* handle) {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        const auto found = plans_.find(reinterpret_cast<std::uintptr_t>(handle));
        // The returned copy is made while the lock is held, so a Remove on another thread cannot
        // destroy the plan under the caller.
        if (found != plans_.end()) return found->second;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<const void*>(handle));
    throw Refusal(GAUNT_INVALID_ARGUMENT,
                  std::string("plan ") + text + " is not a translation plan (freed already, or never made)");
}

void PlanHandles::Remove(gaunt_translation_plan* handle) noexcept {
    // Declared before the guard and so destroyed after it: if this is the last reference, the plan
    // is destroyed once the lock is released, and other calls don't wait for that.
    std::shared_ptr<const translation::Plan> released;
    const std::lock_guard<std::mutex> guard(lock_);
    const auto found = plans_.find(reinterpret_cast<std::uintptr_t>(handle));
    if (found == plans_.end()) return;
    released = std::move(found->second);
    plans_.erase(found);
}

}  // namespace gaunt::capi
