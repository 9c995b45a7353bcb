#include "checked_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace gaunt::tableset::detail {

namespace {

// The largest block read at once: 16 MiB, a whole coefficient file of
// N = 20 and more, and a bounded share of memory for the largest tables.
constexpr std::size_t BlockBytes = std::size_t{16} << 20;

// What a name that is not a regular file names, as a defect says it.
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a table file";
    if (S_ISFIFO(mode)) return "a FIFO, not a table file";
    if (S_ISCHR(mode)) return "a character device, not a table file";
    if (S_ISBLK(mode)) return "a block device, not a table file";
    if (S_ISSOCK(mode)) return "a socket, not a table file";
    return "not a regular file";
}

}  // namespace

// The block a thread's last file was read into. Touching fresh memory
// costs more than reading a file into it (mapped_memory.h), so a thread takes
// the block over for the file it checks and hands it back afterwards. The
// threads of a check end with the check, and their blocks with them.
thread_local MappedMemory CheckedFile::reusableBlock_;

CheckedFile::CheckedFile(const SetFolder& folder, const std::string& name, std::uint64_t expectedBytes,
                         std::size_t recordSize, const std::string& sizeRule)
    : name_(name), recordSize_(recordSize), block_(std::move(reusableBlock_)) {
    // Non-blocking, so that opening a FIFO returns at once; nothing is read
    // before the kind and the size are known.
    do {
        fd_ = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        const int error = errno;
        if (error == ENOENT)
            defect_ = name + ": missing in " + folder.path().string();
        else
            defect_ = name + ": cannot be opened: " + std::strerror(error);
        return;
    }
    struct stat info {};
    if (::fstat(fd_, &info) != 0) {
        defect_ = name + ": cannot be examined: " + std::strerror(errno);
        return;
    }
    if (!S_ISREG(info.st_mode)) {
        defect_ = name + ": " + KindOf(info.st_mode);
        return;
    }
    const auto size = static_cast<std::uint64_t>(info.st_size);
    if (size != expectedBytes) {
        wrongSize_ = true;
        defect_ = name + ": " + std::to_string(size) + " bytes, " + sizeRule;
        if (size < expectedBytes) *defect_ += ": the file is short";
        return;
    }
    left_ = size;
    ::posix_fadvise(fd_, 0, 0, POSIX_FADV_SEQUENTIAL);
}

CheckedFile::~CheckedFile() {
    if (fd_ >= 0) ::close(fd_);
    if (block_.size() > reusableBlock_.size()) reusableBlock_ = std::move(block_);
}

bool CheckedFile::Refill() {
    if (defect_ || left_ == 0) return false;
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(left_, BlockBytes / recordSize_ * recordSize_));
    if (block_.size() < want) {
        block_ = MappedMemory();  // before the larger one is taken
        block_ = MappedMemory(want);
    }
    unsigned char* const data = block_.data();
    std::size_t got = 0;
    while (got < want) {
        const ssize_t count = ::read(fd_, data + got, want - got);
        if (count < 0) {
            if (errno == EINTR) continue;
            defect_ = name_ + ": cannot be read: " + std::strerror(errno);
            return false;
        }
        if (count == 0) {
            defect_ = name_ + ": became shorter while it was read";
            return false;
        }
        got += static_cast<std::size_t>(count);
    }
    left_ -= want;
    at_ = data;
    end_ = data + want;
    return true;
}

}  // namespace gaunt::tableset::detail
