// The handles of the open table sets (see open_sets.h).
#include "open_sets.h"

#include <cstdio>
#include <string>
#include <utility>

#include "call_guard.h"

namespace gaunt::capi {
namespace {

// Handles step by this much, so that a handle is never a small number or a
// null pointer, and never the address of anything a caller may confuse it with.
constexpr std::uintptr_t kHandleStep = 16;

std::uintptr_t Number(gaunt_table_set* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

std::string HandleText(gaunt_table_set* handle) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(handle));
    return text;
}

}  // namespace

OpenSets& OpenSets::Instance() {
    static OpenSets* const sets = new OpenSets;
    return *sets;
}

gaunt_table_set* OpenSets::Add(std::shared_ptr<OpenSet> set) {
    const std::lock_guard<std::mutex> guard(lock_);
    lastHandle_ += kHandleStep;  // 2^60 handles before it could wrap
    sets_.emplace(lastHandle_, std::move(set));
    return reinterpret_cast<gaunt_table_set*>(lastHandle_);
}

std::shared_ptr<OpenSet> OpenSets::Find(gaunt_table_set* handle) {
    {
        const std::lock_guard<std::mutex> guard(lock_);
        const auto found = sets_.find(Number(handle));
        if (found != sets_.end()) return found->second;
    }
    throw Refusal(GAUNT_INVALID_ARGUMENT,
                  "set " + HandleText(handle) + " is not an open table set (closed already, or never opened)");
}

void OpenSets::Remove(gaunt_table_set* handle) noexcept {
    std::shared_ptr<OpenSet> released;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        const auto found = sets_.find(Number(handle));
        if (found == sets_.end()) return;
        released = std::move(found->second);
        sets_.erase(found);
    }
}

}  // namespace gaunt::capi
