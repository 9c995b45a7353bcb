#include "free_space.h"

std::uintmax_t AvailableBytes(const std::filesystem::path& dir) {
    return std::filesystem::space(dir).available;
}
