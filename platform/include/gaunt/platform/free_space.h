#pragma once
// How much a folder can still take: the space that an unprivileged writer
// may use on the file system that holds it.
#include <cstdint>
#include <filesystem>

namespace gaunt::platform {

// Bytes available to this process in `dir`; throws std::filesystem::filesystem_error
// (naming the folder and the operating system's reason) when it cannot be asked.
std::uintmax_t AvailableBytes(const std::filesystem::path& dir);

}  // namespace gaunt::platform
