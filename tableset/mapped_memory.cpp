/*
 * Hands out zero-filled anonymous memory that one object owns from construction until release.
 * Large requests are mapped with room to spare, so that the usable part can begin on a huge-page
 * boundary. The usable start and the true start of the mapping are therefore kept apart.
 */
#include "mapped_memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>
#include <utility>

namespace gaunt::tableset::detail {

namespace {

constexpr std::size_t HugePage = std::size_t{2} << 20;

}  // namespace

MappedMemory::MappedMemory(std::size_t bytes) {
    if (bytes == 0) return;
    // From a quarter of a huge page on, whole huge pages on a huge-page
    // boundary, where the kernel can back them with huge pages.
    const bool huge = bytes >= HugePage / 4;
    // Keeps the rounding and the spare huge page added below from wrapping around std::size_t.
    if (bytes > SIZE_MAX / 2) throw std::bad_alloc();
    const std::size_t usable = huge ? (bytes + HugePage - 1) / HugePage * HugePage : bytes;
    // mmap promises only ordinary page alignment, so one spare huge page leaves room to move the
    // start up. A request of 3 MiB gives 4 MiB usable inside a 6 MiB mapping.
    const std::size_t mappingBytes = usable + (huge ? HugePage : 0);
    void* mapping = ::mmap(nullptr, mappingBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapping == MAP_FAILED) throw std::bad_alloc();
    mapping_ = mapping;
    mappingBytes_ = mappingBytes;
    const auto start = reinterpret_cast<std::uintptr_t>(mapping);
    data_ = reinterpret_cast<unsigned char*>(huge ? (start + HugePage - 1) & ~(std::uintptr_t{HugePage} - 1) : start);
    size_ = usable;
    // Advice only: without huge pages the memory works all the same.
    if (huge) ::madvise(data_, usable, MADV_HUGEPAGE);
}

MappedMemory::MappedMemory(MappedMemory&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      mapping_(std::exchange(other.mapping_, nullptr)),
      mappingBytes_(std::exchange(other.mappingBytes_, 0)),
      size_(std::exchange(other.size_, 0)) {}

MappedMemory& MappedMemory::operator=(MappedMemory&& other) noexcept {
    if (this != &other) {
        // The old mapping must go first, since its address is overwritten next.
        Release();
        data_ = std::exchange(other.data_, nullptr);
        mapping_ = std::exchange(other.mapping_, nullptr);
        mappingBytes_ = std::exchange(other.mappingBytes_, 0);
        size_ = std::exchange(other.size_, 0);
    }
    return *this;
}

MappedMemory::~MappedMemory() { Release(); }

// Unmaps from mapping_, not data_, which may lie further in. Clearing the fields makes a second
// call harmless.
void MappedMemory::Release() noexcept {
    if (mapping_ != nullptr) ::munmap(mapping_, mappingBytes_);
    data_ = nullptr;
    mapping_ = nullptr;
    mappingBytes_ = 0;
    size_ = 0;
}

}  // namespace gaunt::tableset::detail
