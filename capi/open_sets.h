#pragma once
// The handles of the open table sets. A handle is a number handed out once
// and never again, in the guise of a gaunt_table_set*: it is looked up,
// never dereferenced, so a closed or foreign handle is refused instead of
// read through. Each handle holds one reference to its set; a call holds
// another for its duration, so the set's memory goes only when the last
// handle is closed and the last call on it has returned.
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include <gaunt_tables/gaunt_tables.h>

namespace gaunt::capi {

struct OpenSet;

class OpenSets {
public:
    // The one table of the process; never destroyed, so that a handle closed
    // while the process ends (a finalizer, an atexit handler) finds it.
    static OpenSets& Instance();

    // A new handle of `set`.
    gaunt_table_set* Add(std::shared_ptr<OpenSet> set);

    // The set of `handle`, held for the caller; a Refusal (GAUNT_INVALID_ARGUMENT)
    // for a handle that is not open.
    std::shared_ptr<OpenSet> Find(gaunt_table_set* handle);

    // Drops `handle`; an unknown or null handle is ignored. The set itself
    // is released outside the table's lock, by whoever holds it last.
    void Remove(gaunt_table_set* handle) noexcept;

private:
    std::mutex lock_;
    std::uintptr_t lastHandle_ = 0;
    std::unordered_map<std::uintptr_t, std::shared_ptr<OpenSet>> sets_;
};

}  // namespace gaunt::capi
