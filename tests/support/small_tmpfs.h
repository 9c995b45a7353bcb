#pragma once
// A small file system of its own for a test of the free-space refusals: a
// tmpfs of a given size mounted on a private folder, and a filler file that
// leaves exactly a chosen number of bytes free. Mounting needs the right to
// mount (root, as in CI); without it `reason()` says why and the test skips.
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "scratch_dir.h"

namespace test_support {

class SmallTmpfs {
public:
    static constexpr std::uint64_t kPage = 4096;

    explicit SmallTmpfs(std::uint64_t bytes) {
        const std::string options = "size=" + std::to_string(bytes);
        if (::mount("gaunt-test", dir_.path().c_str(), "tmpfs", 0, options.c_str()) != 0) {
            reason_ = "cannot mount a " + std::to_string(bytes) + "-byte tmpfs on " + dir_.path().string() + ": " +
                      std::strerror(errno) + " (mounting needs root)";
            return;
        }
        mounted_ = true;
    }
    ~SmallTmpfs() {
        if (mounted_) ::umount2(dir_.path().c_str(), MNT_DETACH);
    }
    SmallTmpfs(const SmallTmpfs&) = delete;
    SmallTmpfs& operator=(const SmallTmpfs&) = delete;

    bool mounted() const { return mounted_; }
    const std::string& reason() const { return reason_; }
    const std::filesystem::path& path() const { return dir_.path(); }

    // Bytes an unprivileged writer may still use.
    std::uint64_t Available() const {
        struct statvfs info {};
        if (::statvfs(path().c_str(), &info) != 0) throw std::runtime_error("statvfs failed");
        return static_cast<std::uint64_t>(info.f_bavail) * info.f_frsize;
    }

    // Fills the file system (with real pages: tmpfs allocates none for holes)
    // until exactly `available` bytes are free, a multiple of the page size.
    void LeaveFree(std::uint64_t available) {
        const std::uint64_t now = Available();
        if (available % kPage != 0 || available > now) throw std::logic_error("cannot leave that much free");
        const int fd = ::open((path() / ".filler").c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0) throw std::runtime_error("cannot create the filler file");
        std::vector<char> zeros(now - available, 0);
        const bool written = ::write(fd, zeros.data(), zeros.size()) == static_cast<ssize_t>(zeros.size());
        ::close(fd);
        if (!written || Available() != available) throw std::runtime_error("the filler missed its mark");
    }

    // Every entry but the filler, sorted.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const std::string& name : dir_.Entries())
            if (name != ".filler") names.push_back(name);
        return names;
    }

private:
    gaunt::cli::ScratchDir dir_;
    bool mounted_ = false;
    std::string reason_;
};

}  // namespace test_support
