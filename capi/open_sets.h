#pragma once
// The handles of the open table sets. A handle is a number handed out once
// and never again, in the guise of a gaunt_table_set*: it is looked up,
// never dereferenced, so a closed or foreign handle is refused instead of
// read through.
//
// The handles live in a table of slots. A slot's one atomic word holds the
// serial number of the handle it serves, whether that handle is open, and
// how many calls hold the slot's set right now; a look-up is one
// compare-and-swap on that word and no lock, so threads reading through one
// handle never wait on each other. A close clears the open bit; whoever
// brings the count to zero on a closed slot (the close itself, or the last
// call to end) lets go of the slot's reference to the set and frees the
// slot for the next open. Each handle holds one reference to its set (a
// copied handle another), so the set's memory goes only when the last handle
// is closed and the last call on it has returned.
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include <gaunt_tables/gaunt_tables.h>

namespace gaunt::capi {

struct OpenSet;

class OpenSets {
    struct Slot;

public:
    // The set of a handle, held for one call: while it exists the set stays.
    class Held {
    public:
        explicit Held(Slot& slot) noexcept : slot_(&slot) {}
        Held(const Held&) = delete;
        Held& operator=(const Held&) = delete;
        ~Held();

        OpenSet& operator*() const noexcept;
        OpenSet* operator->() const noexcept { return &**this; }
        // Another reference to the set, for a second handle of it.
        std::shared_ptr<OpenSet> Shared() const;

    private:
        Slot* slot_;
    };

    // The one table of the process; never destroyed, so that a handle closed
    // while the process ends (a finalizer, an atexit handler) finds it.
    static OpenSets& Instance();

    // A new handle of `set`; a Refusal (GAUNT_OUT_OF_MEMORY) once every slot
    // is taken.
    gaunt_table_set* Add(std::shared_ptr<OpenSet> set);

    // The set of `handle`, held for the caller; a Refusal (GAUNT_INVALID_ARGUMENT)
    // for a handle that is not open.
    Held Find(gaunt_table_set* handle);

    // Drops `handle`; an unknown, closed or null handle is ignored. The set
    // itself is released by whoever holds it last.
    void Remove(gaunt_table_set* handle) noexcept;

    static constexpr unsigned SlotBits = 20;  // at most 2^20 handles open at once
    static constexpr std::size_t SlotsPerBlock = 1024;

private:
    struct Slot {
        std::atomic<std::uint64_t> word{0};  // serial << 24 | count << 1 | open
        std::shared_ptr<OpenSet> set;        // written only while no call can hold the slot
        std::uint32_t index = 0;             // its place in the table
    };
    using Block = std::array<Slot, SlotsPerBlock>;

    Slot* SlotAt(std::uint64_t index) const noexcept;
    // Once the slot's word shows it closed and no longer held.
    void Release(Slot& slot) noexcept;

    // Blocks of slots, made as the open handles grow in number, never freed.
    std::array<std::atomic<Block*>, (std::size_t{1} << SlotBits) / SlotsPerBlock> blocks_{};
    std::mutex changing_;  // opens and the freeing of slots; never taken by a look-up
    std::vector<std::uint32_t> freeSlots_;
    std::uint64_t slotsMade_ = 0;
    std::uint64_t lastSerial_ = 0;
};

}  // namespace gaunt::capi
