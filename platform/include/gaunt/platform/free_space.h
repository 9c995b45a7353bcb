#pragma once
// Whether new files fit into a folder, counted as the file system counts
// them: every writer of table files asks this one rule before it writes, so
// that a full disk is met by a refusal that names both figures rather than
// by a write that fails part way through a run.
#include <cstdint>
#include <filesystem>
#include <span>

namespace gaunt::platform {

// The free space of the file system that holds a folder.
struct FreeSpace {
    std::uint64_t available = 0;  // bytes an unprivileged writer may still use
    std::uint64_t blockSize = 1;  // the unit in which files take that space
};

// The free space of the file system that holds `dir`; throws
// std::filesystem::filesystem_error (naming the folder and the operating
// system's reason) when it cannot be asked.
FreeSpace FreeSpaceOf(const std::filesystem::path& dir);
// The same for a folder opened as `folderFd`; `dir` names it in errors.
FreeSpace FreeSpaceOfOpenFolder(int folderFd, const std::filesystem::path& dir);

// The space that new files of these sizes take on a file system with
// `blockSize`: each file in whole blocks, plus one block per started 1024
// data blocks of a file for its block maps, plus one block for the folder's
// new entries. Saturates instead of wrapping.
std::uint64_t SpaceOnDisk(std::span<const std::uint64_t> fileBytes, std::uint64_t blockSize);

// The figures a refusal names: what the files need on disk and what is free.
struct SpaceCheck {
    std::uint64_t needed = 0;
    std::uint64_t available = 0;
    bool Fits() const { return needed <= available; }
};

SpaceCheck CheckFreeSpace(std::span<const std::uint64_t> fileBytes, const FreeSpace& space);

}  // namespace gaunt::platform
