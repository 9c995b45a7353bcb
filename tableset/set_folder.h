#pragma once
// The folder of a set, opened once for a whole run: every file of the run is
// looked for, read, created and named relative to this one descriptor, so
// that a rename of the folder or a symbolic link put in place of its path
// while the run goes on cannot split the set over two folders. The path is
// kept only for what messages and reports call the files.
#include <cstdint>
#include <filesystem>
#include <string>

#include <gaunt/platform/free_space.h>

namespace gaunt::tableset::detail {

class SetFolder {
public:
    // Opens `folder` (following a symbolic link that names it). Throws
    // FolderUnusable: it does not exist, is no folder, or cannot be opened.
    explicit SetFolder(std::filesystem::path folder);
    ~SetFolder();
    SetFolder(const SetFolder&) = delete;
    SetFolder& operator=(const SetFolder&) = delete;

    int fd() const noexcept { return fd_; }
    const std::filesystem::path& path() const noexcept { return path_; }
    // What messages call the file `name` of the folder.
    std::filesystem::path PathOf(const std::string& name) const { return path_ / name; }

    enum class Presence { Absent, RegularFile, Other };
    // What stands under `name`: a symbolic link to a regular file counts as
    // the file; anything else of the name is in the way.
    Presence PresenceOf(const std::string& name) const;

    // The space an unprivileged writer may still use there, and its block
    // size. Throws FolderUnusable when the file system cannot tell.
    platform::FreeSpace FreeSpace() const;

    // Makes the names published into the folder survive a power loss.
    // Throws EInOutError naming the folder and the reason.
    void Flush() const;

private:
    std::filesystem::path path_;
    int fd_ = -1;
};

}  // namespace gaunt::tableset::detail
