#include "table_file.h"

#include "table_set_errors.h"

namespace tableset::detail {

TableFile::TableFile(const SetFolder& folder, const std::string& name) : path_(folder.PathOf(name)) {
    try {
        file_ = std::make_unique<ExclusiveFile>(folder.fd(), name, path_.string());
    } catch (const EInOutError& e) {
        throw TableFileFailed(path_, e.what());
    }
}

void TableFile::Publish() {
    try {
        file_->Close(FolderFlush::ByCaller);
    } catch (const EInOutError& e) {
        file_->Discard();
        throw TableFileFailed(path_, e.what());
    }
}

}  // namespace tableset::detail
