/*
 * Holds one descriptor of the set's folder and answers questions about names and free space
 * through it. The constructor either obtains a descriptor or throws by way of Refuse, so the other
 * methods can rely on fd_ being open until the destructor closes it.
 */
#include "set_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <gaunt/platform/exclusive_file.h>
#include <gaunt/tableset/folder_check.h>
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset {

// Opening is the whole check: the constructor throws if the folder is refused, and the descriptor
// is closed again on return.
void CheckSetFolder(const std::filesystem::path& folder) { const detail::SetFolder opened(folder); }

}  // namespace gaunt::tableset

namespace gaunt::tableset::detail {

namespace {

int OpenFolder(const std::filesystem::path& folder, int flags) {
    int fd;
    // O_DIRECTORY makes anything but a folder fail with ENOTDIR, which Refuse depends on.
    do { fd = ::open(folder.c_str(), flags | O_DIRECTORY | O_CLOEXEC); } while (fd < 0 && errno == EINTR);
    return fd;
}

[[noreturn]] void Refuse(const std::filesystem::path& folder, int error) {
    if (error == ENOENT) throw FolderUnusable(folder, "does not exist");
    // ENOTDIR has two causes. If "x" is a regular file, stat succeeds on "x" but fails on
    // "x/tables", which tells them apart.
    if (error == ENOTDIR) {
        struct stat info {};
        if (::stat(folder.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            throw FolderUnusable(folder, "is not a folder");
        throw FolderUnusable(folder, "does not exist (a part of its path is not a folder)");
    }
    throw FolderUnusable(folder, std::string("cannot be used: ") + std::strerror(error));
}

}  // namespace

SetFolder::SetFolder(std::filesystem::path folder) : path_(std::move(folder)) {
    fd_ = OpenFolder(path_, O_RDONLY);
    // A folder one may write into but not list stays usable; its entries
    // are then not flushed (as ExclusiveFile does).
    if (fd_ < 0 && errno == EACCES) fd_ = OpenFolder(path_, O_PATH);
    // If the second open was tried, errno is that attempt's reason.
    if (fd_ < 0) Refuse(path_, errno);
}

SetFolder::~SetFolder() { ::close(fd_); }

SetFolder::Presence SetFolder::PresenceOf(const std::string& name) const {
    struct stat info {};
    if (::fstatat(fd_, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return Presence::Absent;
    // The first call looks at the link itself, so a dangling link counts as Other, not Absent: its
    // name is taken. The second call replaces info with the target's, which the last line then
    // judges.
    if (S_ISLNK(info.st_mode) && ::fstatat(fd_, name.c_str(), &info, 0) != 0) return Presence::Other;
    return S_ISREG(info.st_mode) ? Presence::RegularFile : Presence::Other;
}

platform::FreeSpace SetFolder::FreeSpace() const {
    try {
        return platform::FreeSpaceOfOpenFolder(fd_, path_);
    } catch (const std::filesystem::filesystem_error& e) {
        throw FolderUnusable(path_, std::string("cannot tell its free space: ") + e.code().message());
    }
}

void SetFolder::Flush() const { platform::FlushFolder(fd_, path_.string()); }

}  // namespace gaunt::tableset::detail
