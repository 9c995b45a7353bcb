#pragma once
// A private temporary folder, removed with everything in it when the object
// goes; it holds the reference tables that verify regenerates.
#include <filesystem>

namespace gaunt_cli {

class ScratchDir {
public:
    ScratchDir();  // throws std::runtime_error when no folder can be made
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& path() const noexcept { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace gaunt_cli
