// The handles of the open table sets (see open_sets.h).
#include "open_sets.h"

#include <cstdio>
#include <string>
#include <utility>

#include "call_guard.h"

namespace gaunt::capi {
namespace {

// A slot's word: the serial number of its handle above bit 24, the number of
// calls holding it in bits 1..23, and whether its handle is open in bit 0.
constexpr std::uint64_t kOpen = 1;
constexpr std::uint64_t kOneHold = 2;
constexpr unsigned kSerialShift = 24;
constexpr std::uint64_t kHoldMask = (std::uint64_t{1} << kSerialShift) - kOneHold;

// A handle: the serial number above the slot's index, and four low zero bits,
// so that a handle is never a small number, a null pointer or an odd value.
constexpr unsigned kIndexShift = 4;
constexpr unsigned kHandleSerialShift = kIndexShift + OpenSets::SlotBits;

std::uint64_t SerialOf(std::uint64_t word) { return word >> kSerialShift; }
std::uint64_t HoldsOf(std::uint64_t word) { return (word & kHoldMask) / kOneHold; }

std::uintptr_t Number(gaunt_table_set* handle) { return reinterpret_cast<std::uintptr_t>(handle); }

std::string HandleText(gaunt_table_set* handle) {
    char text[32];
    std::snprintf(text, sizeof text, "%p", static_cast<void*>(handle));
    return text;
}

[[noreturn]] void RefuseHandle(gaunt_table_set* handle) {
    throw Refusal(GAUNT_INVALID_ARGUMENT,
                  "set " + HandleText(handle) + " is not an open table set (closed already, or never opened)");
}

}  // namespace

OpenSets::Held::~Held() {
    const std::uint64_t before = slot_->word.fetch_sub(kOneHold, std::memory_order_acq_rel);
    if ((before & kOpen) == 0 && HoldsOf(before) == 1) Instance().Release(*slot_);
}

OpenSet& OpenSets::Held::operator*() const noexcept { return *slot_->set; }

std::shared_ptr<OpenSet> OpenSets::Held::Shared() const { return slot_->set; }

OpenSets& OpenSets::Instance() {
    static OpenSets* const sets = new OpenSets;
    return *sets;
}

OpenSets::Slot* OpenSets::SlotAt(std::uint64_t index) const noexcept {
    const Block* block = blocks_[index / SlotsPerBlock].load(std::memory_order_acquire);
    return block == nullptr ? nullptr : const_cast<Slot*>(&(*block)[index % SlotsPerBlock]);
}

gaunt_table_set* OpenSets::Add(std::shared_ptr<OpenSet> set) {
    const std::lock_guard<std::mutex> guard(changing_);
    std::uint64_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        if (slotsMade_ == (std::uint64_t{1} << SlotBits))
            throw Refusal(GAUNT_OUT_OF_MEMORY, "no more than " + std::to_string(slotsMade_) +
                                                   " table set handles can be open at once; close some first");
        index = slotsMade_++;
        std::atomic<Block*>& block = blocks_[index / SlotsPerBlock];
        if (block.load(std::memory_order_relaxed) == nullptr) block.store(new Block, std::memory_order_release);
        SlotAt(index)->index = static_cast<std::uint32_t>(index);
    }
    // 2^40 serial numbers: the handles of a process never repeat.
    const std::uint64_t serial = ++lastSerial_;
    Slot& slot = *SlotAt(index);
    slot.set = std::move(set);
    slot.word.store(serial << kSerialShift | kOpen, std::memory_order_release);
    return reinterpret_cast<gaunt_table_set*>(serial << kHandleSerialShift | index << kIndexShift);
}

OpenSets::Held OpenSets::Find(gaunt_table_set* handle) {
    const std::uint64_t number = Number(handle);
    const std::uint64_t serial = number >> kHandleSerialShift;
    Slot* slot = number % (std::uint64_t{1} << kIndexShift) == 0
                     ? SlotAt((number >> kIndexShift) % (std::uint64_t{1} << SlotBits))
                     : nullptr;
    if (slot == nullptr || serial == 0) RefuseHandle(handle);
    std::uint64_t word = slot->word.load(std::memory_order_relaxed);
    do {
        if (SerialOf(word) != serial || (word & kOpen) == 0) RefuseHandle(handle);
    } while (
        !slot->word.compare_exchange_weak(word, word + kOneHold, std::memory_order_acquire, std::memory_order_relaxed));
    return Held(*slot);
}

void OpenSets::Remove(gaunt_table_set* handle) noexcept {
    const std::uint64_t number = Number(handle);
    const std::uint64_t serial = number >> kHandleSerialShift;
    Slot* slot = number % (std::uint64_t{1} << kIndexShift) == 0
                     ? SlotAt((number >> kIndexShift) % (std::uint64_t{1} << SlotBits))
                     : nullptr;
    if (slot == nullptr || serial == 0) return;
    std::uint64_t word = slot->word.load(std::memory_order_relaxed);
    do {
        if (SerialOf(word) != serial || (word & kOpen) == 0) return;
    } while (
        !slot->word.compare_exchange_weak(word, word & ~kOpen, std::memory_order_acq_rel, std::memory_order_relaxed));
    if (HoldsOf(word) == 0) Release(*slot);
}

void OpenSets::Release(Slot& slot) noexcept {
    // No call holds the slot and none can take it: its set is ours to drop,
    // outside the lock (a set's readers unmap their files as they go).
    std::shared_ptr<OpenSet> released = std::move(slot.set);
    const std::lock_guard<std::mutex> guard(changing_);
    freeSlots_.push_back(slot.index);
}

}  // namespace gaunt::capi
