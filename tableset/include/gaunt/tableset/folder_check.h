#pragma once
// The folder of a set, as every run of this library takes it: for a reader
// that opens the files of a set itself, the same rule and the same words.
#include <filesystem>

namespace gaunt::tableset {

// Throws FolderUnusable unless `folder` exists, is a folder (a symbolic link
// to one counts) and can be opened.
void CheckSetFolder(const std::filesystem::path& folder);

}  // namespace gaunt::tableset
