#include "record_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "extended_record.h"

namespace {

std::string Reason(const std::string& action, const std::string& fileName, int error) {
    return action + " '" + fileName + "' failed: " + std::strerror(error);
}

class ExclusiveFile final : public RecordSink {
public:
    ExclusiveFile(std::string fileName, int fd, dev_t device, ino_t inode)
        : fileName_(std::move(fileName)), fd_(fd), device_(device), inode_(inode) {}
    ~ExclusiveFile() override {
        if (fd_ >= 0) ::close(fd_);
    }

    void Write(const unsigned char* bytes, std::size_t count) override {
        if (fd_ < 0) throw EInOutError("Writing '" + fileName_ + "' failed: file is closed");
        while (count > 0) {
            const ssize_t written = ::write(fd_, bytes, count);
            if (written < 0) {
                if (errno == EINTR) continue;
                throw EInOutError(Reason("Writing", fileName_, errno));
            }
            if (written == 0) throw EInOutError(Reason("Writing", fileName_, ENOSPC));
            bytes += written;
            count -= static_cast<std::size_t>(written);
        }
    }

    void Close() override {
        if (fd_ < 0) return;
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) throw EInOutError(Reason("Closing", fileName_, errno));
    }

    void Discard() noexcept override {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
        // Only the file this run created: not a directory, not a file that
        // someone put under the same name in the meantime.
        struct stat now {};
        if (::lstat(fileName_.c_str(), &now) == 0 && S_ISREG(now.st_mode) &&
            now.st_dev == device_ && now.st_ino == inode_) {
            ::unlink(fileName_.c_str());
        }
    }

private:
    std::string fileName_;
    int fd_;
    dev_t device_;
    ino_t inode_;
};

}  // namespace

std::unique_ptr<RecordSink> CreateExclusiveFile(const std::string& fileName) {
    const int fd = ::open(fileName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) throw EInOutError(Reason("Creating", fileName, errno));
    struct stat created {};
    if (::fstat(fd, &created) != 0) {
        const int error = errno;
        ::close(fd);
        ::unlink(fileName.c_str());  // just created exclusively: ours
        throw EInOutError(Reason("Creating", fileName, error));
    }
    return std::make_unique<ExclusiveFile>(fileName, fd, created.st_dev, created.st_ino);
}

RecordWriter::RecordWriter(RecordSink& sink, std::size_t bufferBytes)
    : sink_(sink),
      buffer_(bufferBytes < kExtendedRecordSize ? kExtendedRecordSize
                                                : bufferBytes - bufferBytes % kExtendedRecordSize) {}

void RecordWriter::Append(long double value) {
    if (used_ + kExtendedRecordSize > buffer_.size()) Flush();
    EncodeExtended(value, buffer_.data() + used_);
    used_ += kExtendedRecordSize;
}

void RecordWriter::Flush() {
    if (used_ == 0) return;
    const std::size_t count = used_;
    used_ = 0;
    sink_.Write(buffer_.data(), count);
}
