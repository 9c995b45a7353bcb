#include <gaunt/platform/free_space.h>

#include <sys/statvfs.h>

#include <cerrno>
#include <limits>
#include <system_error>

namespace gaunt::platform {

namespace {

constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) { return a > kMax - b ? kMax : a + b; }

std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) { return b != 0 && a > kMax / b ? kMax : a * b; }

std::uint64_t BlocksFor(std::uint64_t units, std::uint64_t perBlock) {
    return units / perBlock + (units % perBlock != 0 ? 1 : 0);
}

// A block of a file's block map (an indirect block, an extent block) points
// at no more than about a thousand data blocks on the common file systems.
constexpr std::uint64_t kDataBlocksPerMapBlock = 1024;

}  // namespace

namespace {

FreeSpace FromStatvfs(const struct statvfs& info) {
    FreeSpace space;
    // f_bavail counts fragments of f_frsize bytes (0 on old systems: then
    // blocks); files take whole blocks of f_bsize.
    const std::uint64_t fragment = info.f_frsize != 0 ? info.f_frsize : info.f_bsize;
    space.available = SaturatingMultiply(info.f_bavail, fragment);
    space.blockSize = info.f_bsize != 0 ? info.f_bsize : 1;
    return space;
}

}  // namespace

FreeSpace FreeSpaceOf(const std::filesystem::path& dir) {
    struct statvfs info {};
    if (::statvfs(dir.c_str(), &info) != 0)
        throw std::filesystem::filesystem_error("cannot tell the free space", dir,
                                                std::error_code(errno, std::generic_category()));
    return FromStatvfs(info);
}

FreeSpace FreeSpaceOfOpenFolder(int folderFd, const std::filesystem::path& dir) {
    struct statvfs info {};
    if (::fstatvfs(folderFd, &info) != 0)
        throw std::filesystem::filesystem_error("cannot tell the free space", dir,
                                                std::error_code(errno, std::generic_category()));
    return FromStatvfs(info);
}

std::uint64_t SpaceOnDisk(std::span<const std::uint64_t> fileBytes, std::uint64_t blockSize) {
    if (blockSize == 0) blockSize = 1;
    std::uint64_t blocks = fileBytes.empty() ? 0 : 1;  // the folder's entries
    for (const std::uint64_t bytes : fileBytes) {
        const std::uint64_t data = BlocksFor(bytes, blockSize);
        blocks = SaturatingAdd(blocks, SaturatingAdd(data, BlocksFor(data, kDataBlocksPerMapBlock)));
    }
    return SaturatingMultiply(blocks, blockSize);
}

SpaceCheck CheckFreeSpace(std::span<const std::uint64_t> fileBytes, const FreeSpace& space) {
    return SpaceCheck{SpaceOnDisk(fileBytes, space.blockSize), space.available};
}

}  // namespace gaunt::platform
