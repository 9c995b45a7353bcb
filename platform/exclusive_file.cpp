#include "exclusive_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

ExclusiveFile::ExclusiveFile(std::string path) : path_(std::move(path)) {
    do {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) Fail("create", errno);
    struct stat created {};
    if (::fstat(fd_, &created) != 0) {
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        ::unlink(path_.c_str());  // just created exclusively: ours
        Fail("create", error);
    }
    device_ = created.st_dev;
    inode_ = created.st_ino;
}

ExclusiveFile::~ExclusiveFile() {
    if (fd_ >= 0) ::close(fd_);
}

void ExclusiveFile::Write(const unsigned char* bytes, std::size_t count) {
    if (fd_ < 0) Fail("write", EBADF);
    while (count > 0) {
        const ssize_t written = ::write(fd_, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            Fail("write", errno);
        }
        // A write that takes nothing without an error: the device is full.
        if (written == 0) Fail("write", ENOSPC);
        bytes += written;
        count -= static_cast<std::size_t>(written);
    }
}

void ExclusiveFile::Close() {
    if (fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("close", errno);
}

void ExclusiveFile::Discard() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    struct stat now {};
    if (::lstat(path_.c_str(), &now) == 0 && S_ISREG(now.st_mode) && now.st_dev == device_ &&
        now.st_ino == inode_) {
        ::unlink(path_.c_str());
    }
}

void ExclusiveFile::Fail(const char* operation, int error) const {
    throw EInOutError("Could not " + std::string(operation) + " file " + path_ + ": " + std::strerror(error));
}
