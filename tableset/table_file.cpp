/*
 * Turns the EInOutError of creating or publishing a file into a TableFileFailed that carries its
 * path.
 */
#include "table_file.h"

#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset::detail {

TableFile::TableFile(const SetFolder& folder, const std::string& name) : path_(folder.PathOf(name)) {
    try {
        file_ = std::make_unique<platform::ExclusiveFile>(folder.fd(), name, path_.string());
    } catch (const platform::EInOutError& e) { throw TableFileFailed(path_, e.what()); }
}

void TableFile::Publish() {
    try {
        file_->Close(platform::FolderFlush::ByCaller);
    } catch (const platform::EInOutError& e) {
        // Discarded before the throw, so that the failed file is given up at once, not when its
        // owner is destroyed.
        file_->Discard();
        throw TableFileFailed(path_, e.what());
    }
}

}  // namespace gaunt::tableset::detail
