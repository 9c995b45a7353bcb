#pragma once
// A table file opened for checking. Whatever lies under the name and
// whatever size it claims, checking never blocks on it and never holds more
// than one block of it in memory: the name must be a regular file (a FIFO,
// a device or a folder is a defect, reported without reading), its size must
// be the one its (N, n) demands (a wrong size is a defect, found without
// reading), and then it is read once from the start, a block at a time. A
// table of N <= 20 fits into one block, so it takes one read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "mapped_memory.h"
#include "set_folder.h"

namespace gaunt::tableset::detail {

class CheckedFile {
public:
    // The file `name` of the check's folder. `sizeRule` explains the
    // expected size in the defect of a wrong size, e.g. "the file for N = 3,
    // n = 2 has 1680 (168 records)".
    CheckedFile(const SetFolder& folder, const std::string& name, std::uint64_t expectedBytes, std::size_t recordSize,
                const std::string& sizeRule);
    ~CheckedFile();
    CheckedFile(const CheckedFile&) = delete;
    CheckedFile& operator=(const CheckedFile&) = delete;

    // Why the file cannot be checked record by record, or nothing.
    const std::optional<std::string>& defect() const noexcept { return defect_; }
    // Whether that defect is a size other than the expected one.
    bool wrongSize() const noexcept { return wrongSize_; }

    // The next record, nullptr at the end and after a read error (which
    // then becomes the defect).
    const unsigned char* Next() {
        if (at_ == end_ && !Refill()) return nullptr;
        const unsigned char* record = at_;
        at_ += recordSize_;
        return record;
    }

private:
    bool Refill();

    // The block a thread's last file was read into (checked_file.cpp).
    static thread_local MappedMemory reusableBlock_;

    std::string name_;
    std::size_t recordSize_;
    int fd_ = -1;
    std::uint64_t left_ = 0;  // bytes not read yet
    MappedMemory block_;
    const unsigned char* at_ = nullptr;
    const unsigned char* end_ = nullptr;
    std::optional<std::string> defect_;
    bool wrongSize_ = false;
};

}  // namespace gaunt::tableset::detail
