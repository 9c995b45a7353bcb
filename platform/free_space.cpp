#include <gaunt/platform/free_space.h>

namespace gaunt::platform {

std::uintmax_t AvailableBytes(const std::filesystem::path& dir) {
    return std::filesystem::space(dir).available;
}

}  // namespace gaunt::platform
