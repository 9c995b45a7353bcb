#include <gaunt/platform/exclusive_file.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <random>
#include <set>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

#include "exclusive_file_testing.h"

namespace gaunt::platform {

namespace {

// ---- names this process is writing ----

// A final name, identified by its folder (device and inode, so that every
// spelling of one folder agrees) and the name within it.
struct NameKey {
    dev_t device;
    ino_t inode;
    std::string name;
    bool operator<(const NameKey& other) const {
        return std::tie(device, inode, name) < std::tie(other.device, other.inode, other.name);
    }
};

std::mutex registryMutex;
std::set<NameKey>& NamesInProgress() {
    static std::set<NameKey> names;
    return names;
}

// Splits a path into its folder ("." for a bare name) and the name in it.
void SplitPath(const std::string& path, std::string& folder, std::string& name) {
    const std::filesystem::path p(path);
    folder = p.has_parent_path() ? p.parent_path().string() : std::string(".");
    name = p.filename().string();
}

// ---- test seams ----

using ObserverFunction = std::function<void(exclusive_file_testing::Moment, const std::string&)>;
ObserverFunction& Observer() {
    static ObserverFunction observer;
    return observer;
}
bool forceHiddenName = false;

void Notify(exclusive_file_testing::Moment moment, const std::string& path) {
    if (Observer()) Observer()(moment, path);
}

// ---- the two ways to a file without its final name ----

// An unnamed file is published through its /proc link; without /proc the
// hidden name serves instead.
bool CanPublishUnnamedFiles() {
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available && !forceHiddenName;
}

// Errors by which a kernel or file system says it cannot make unnamed files.
bool UnnamedFilesUnsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

// ".Vorlane_20_5.dat.k3X9qa": hidden, next to the final name, and never
// mistaken for it. A random tail, so that the leftover of a killed run never
// stands in the way of the next one.
std::string HiddenName(const std::string& name) {
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    static std::mutex randomMutex;
    static std::mt19937_64 random{std::random_device{}()};
    std::string tail(6, 'x');
    {
        const std::lock_guard<std::mutex> lock(randomMutex);
        for (char& c : tail) c = kLetters[random() % (sizeof kLetters - 1)];
    }
    return "." + name + "." + tail;
}

int OpenAtRetrying(int folder, const char* name, int flags, mode_t mode) {
    int fd;
    do { fd = ::openat(folder, name, flags, mode); } while (fd < 0 && errno == EINTR);
    return fd;
}

// Whether `name` in `folder` is still the regular file device/inode.
bool SameFile(int folder, const std::string& name, dev_t device, ino_t inode) {
    struct stat now {};
    return ::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(now.st_mode) &&
           now.st_dev == device && now.st_ino == inode;
}

// Flushes the entries of an open folder; 0 or the error. A file system that
// does not flush folders (EINVAL) has nothing to do.
int FlushFolderEntries(int folderFd) {
    while (::fsync(folderFd) != 0) {
        if (errno == EINVAL) return 0;
        if (errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace

namespace exclusive_file_testing {

void SetObserver(std::function<void(Moment, const std::string&)> observer) { Observer() = std::move(observer); }
void ForceHiddenTemporaryName(bool on) { forceHiddenName = on; }

}  // namespace exclusive_file_testing

bool FileNameTaken(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) return true;
    std::string folder, name;
    SplitPath(path, folder, name);
    if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    const std::lock_guard<std::mutex> lock(registryMutex);
    return NamesInProgress().count(NameKey{info.st_dev, info.st_ino, name}) != 0;
}

ExclusiveFile::ExclusiveFile(std::string path) : path_(std::move(path)) {
    try {
        Open();
    } catch (...) {
        DropUnpublished();
        if (folderFd_ >= 0) ::close(folderFd_);
        throw;
    }
}

ExclusiveFile::ExclusiveFile(int folderFd, std::string name, std::string path)
    : path_(std::move(path)), name_(std::move(name)) {
    try {
        if (name_.find('/') != std::string::npos) Fail("create", EINVAL);
        folderFd_ = ::fcntl(folderFd, F_DUPFD_CLOEXEC, 0);
        if (folderFd_ < 0) Fail("create", errno);
        const int flags = ::fcntl(folderFd_, F_GETFL);
        canFlushFolder_ = flags >= 0 && (flags & O_PATH) == 0;
        StartIn();
    } catch (...) {
        DropUnpublished();
        if (folderFd_ >= 0) ::close(folderFd_);
        throw;
    }
}

void ExclusiveFile::Open() {
    std::string folder;
    SplitPath(path_, folder, name_);
    if (name_.empty() || name_ == "." || name_ == "..") Fail("create", EISDIR);
    folderFd_ = OpenAtRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    if (folderFd_ < 0 && errno == EACCES) {
        // A folder one may write into but not list: still usable, but its
        // entries cannot be flushed.
        folderFd_ = OpenAtRetrying(AT_FDCWD, folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC, 0);
        canFlushFolder_ = false;
    }
    if (folderFd_ < 0) Fail("create", errno);
    StartIn();
}

// Starts the file `name_` in the open folder `folderFd_`.
void ExclusiveFile::StartIn() {
    if (name_.empty() || name_ == "." || name_ == "..") Fail("create", EISDIR);

    // Refused up front, as an exclusive create would be: the run then does
    // no work for a file it could not publish.
    struct stat info {};
    if (::fstatat(folderFd_, name_.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0) Fail("create", EEXIST);
    if (::fstat(folderFd_, &info) != 0) Fail("create", errno);
    folderDevice_ = info.st_dev;
    folderInode_ = info.st_ino;
    {
        const std::lock_guard<std::mutex> lock(registryMutex);
        if (!NamesInProgress().insert(NameKey{folderDevice_, folderInode_, name_}).second) Fail("create", EEXIST);
    }
    registered_ = true;

    if (CanPublishUnnamedFiles()) {
        fd_ = OpenAtRetrying(folderFd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd_ < 0 && !UnnamedFilesUnsupported(errno)) Fail("create", errno);
    }
    for (int attempt = 0; fd_ < 0; ++attempt) {
        hiddenName_ = HiddenName(name_);
        fd_ = OpenAtRetrying(folderFd_, hiddenName_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd_ >= 0) break;
        const int error = errno;
        hiddenName_.clear();
        if (error != EEXIST || attempt == 100) Fail("create", error);
    }
    if (::fstat(fd_, &info) != 0) Fail("create", errno);
    device_ = info.st_dev;
    inode_ = info.st_ino;
    Notify(exclusive_file_testing::Moment::Created, path_);
}

ExclusiveFile::~ExclusiveFile() {
    if (published_) {
        if (fd_ >= 0) ::close(fd_);
    } else {
        DropUnpublished();
    }
    Unregister();
    if (folderFd_ >= 0) ::close(folderFd_);
}

void ExclusiveFile::Write(const unsigned char* bytes, std::size_t count) {
    if (fd_ < 0 || published_ || complete_) Fail("write", EBADF);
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
        pendingBytes_ += static_cast<std::uint64_t>(written);
    }
    StartWriteback();
    Notify(exclusive_file_testing::Moment::Written, path_);
}

// The disk starts on the file's bytes as soon as a stretch of 1 MiB of them
// is written, and on the rest when the file is complete, while the run goes
// on computing: by the time the file is to be published, little is left
// for the flush to wait for, and large tables never pile up dirty pages.
// Starting the writeback does not wait for it, but it is the writing
// thread that hands the pages to the disk; in stretches of a block of
// 64 KiB that costs the writer tens of microseconds per block (a whole set
// for N = 20 computed about a third slower), while a stretch of 1 MiB costs
// little more than not starting early at all.
void ExclusiveFile::StartWriteback() noexcept {
    constexpr std::uint64_t kStretch = std::uint64_t{1} << 20;
    if (pendingBytes_ < kStretch && !(complete_ && pendingBytes_ > 0)) return;
    ::sync_file_range(fd_, static_cast<off_t>(flushedBytes_), static_cast<off_t>(pendingBytes_), SYNC_FILE_RANGE_WRITE);
    flushedBytes_ += pendingBytes_;
    pendingBytes_ = 0;
}

void ExclusiveFile::Complete() noexcept {
    if (fd_ < 0 || published_ || complete_) return;
    complete_ = true;
    StartWriteback();
}

void ExclusiveFile::Close(FolderFlush folderFlush) {
    if (published_) return;
    if (fd_ < 0) Fail("close", EBADF);
    // The data and the size, all a reader needs, are on disk before the
    // name can exist.
    while (::fdatasync(fd_) != 0) {
        if (errno != EINTR) Fail("flush", errno);
    }
    Notify(exclusive_file_testing::Moment::Publishing, path_);
    Publish(folderFlush);
}

void ExclusiveFile::Publish(FolderFlush folderFlush) {
    // A hard link never replaces an existing entry: a file that appeared
    // under the name while this one was written is kept, and this one is not
    // published.
    int linked;
    if (hiddenName_.empty()) {
        const std::string self = "/proc/self/fd/" + std::to_string(fd_);
        linked = ::linkat(AT_FDCWD, self.c_str(), folderFd_, name_.c_str(), AT_SYMLINK_FOLLOW);
    } else {
        linked = ::linkat(folderFd_, hiddenName_.c_str(), folderFd_, name_.c_str(), 0);
    }
    if (linked != 0) {
        const int error = errno;
        if (error == EEXIST)
            throw EInOutError("Could not publish file " + path_ + ": a file of that name already exists");
        Fail("publish", error);
    }
    published_ = true;
    Unregister();  // the name is in the folder now
    Notify(exclusive_file_testing::Moment::Named, path_);

    RemoveHiddenName();
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) Fail("close", errno);
    if (folderFlush == FolderFlush::AtClose && canFlushFolder_) {
        if (const int error = FlushFolderEntries(folderFd_)) Fail("flush the folder of", error);
    }
}

void ExclusiveFile::Discard() noexcept {
    if (!published_) {
        DropUnpublished();
        return;
    }
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (SameFile(folderFd_, name_, device_, inode_)) ::unlinkat(folderFd_, name_.c_str(), 0);
}

// Removes the hidden name the file was written under, where the file system
// has no unnamed files, unless the name no longer stands for this file.
void ExclusiveFile::RemoveHiddenName() noexcept {
    if (hiddenName_.empty()) return;
    if (SameFile(folderFd_, hiddenName_, device_, inode_)) ::unlinkat(folderFd_, hiddenName_.c_str(), 0);
    hiddenName_.clear();
}

void ExclusiveFile::DropUnpublished() noexcept {
    if (fd_ >= 0) {
        ::close(fd_);  // an unnamed file vanishes with its last descriptor
        fd_ = -1;
    }
    RemoveHiddenName();
    Unregister();
}

void ExclusiveFile::Unregister() noexcept {
    if (!registered_) return;
    registered_ = false;
    const std::lock_guard<std::mutex> lock(registryMutex);
    NamesInProgress().erase(NameKey{folderDevice_, folderInode_, name_});
}

void ExclusiveFile::Fail(const char* operation, int error) {
    throw EInOutError("Could not " + std::string(operation) + " file " + path_ + ": " + std::strerror(error));
}

// Why one flush of the folder after a whole set of files suffices: each
// file's data are on disk before its name is made, so after a power loss a
// name that exists names a complete file, whether the folder was flushed or
// not; the flush only decides whether the names made so far survive. A set
// writer flushes the folder once, after its last file and before it reports
// the set as written, instead of once for every file.
void FlushFolder(const std::string& folder) {
    int fd = OpenAtRetrying(AT_FDCWD, folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
    // A folder one may write into but not list: its entries cannot be
    // flushed, as for the files published into it.
    if (fd < 0 && errno == EACCES) return;
    int error = fd < 0 ? errno : FlushFolderEntries(fd);
    if (fd >= 0) ::close(fd);
    if (error != 0) throw EInOutError("Could not flush the folder " + folder + ": " + std::strerror(error));
}

void FlushFolder(int folderFd, const std::string& folder) {
    const int flags = ::fcntl(folderFd, F_GETFL);
    if (flags >= 0 && (flags & O_PATH) != 0) return;
    if (const int error = flags < 0 ? errno : FlushFolderEntries(folderFd))
        throw EInOutError("Could not flush the folder " + folder + ": " + std::strerror(error));
}

}  // namespace gaunt::platform
