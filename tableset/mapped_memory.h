#pragma once
// Large working memory taken straight from the kernel, in huge pages where
// the system grants them. On a virtual machine every first touch of a 4 KiB
// page traps into the hypervisor, which costs more than computing or reading
// what goes into the page; a 2 MiB page takes one such trap for 512 of them.
// Contents start as zeros, as of any fresh mapping.
#include <cstddef>

namespace gaunt::tableset::detail {

class MappedMemory {
public:
    MappedMemory() = default;
    // Throws std::bad_alloc when the memory cannot be had.
    explicit MappedMemory(std::size_t bytes);
    MappedMemory(MappedMemory&& other) noexcept;
    MappedMemory& operator=(MappedMemory&& other) noexcept;
    ~MappedMemory();

    unsigned char* data() const noexcept { return data_; }
    // At least the bytes asked for.
    std::size_t size() const noexcept { return size_; }

private:
    void Release() noexcept;

    unsigned char* data_ = nullptr;  // huge-page aligned inside the mapping
    void* mapping_ = nullptr;
    std::size_t mappingBytes_ = 0;
    std::size_t size_ = 0;
};

}  // namespace gaunt::tableset::detail
