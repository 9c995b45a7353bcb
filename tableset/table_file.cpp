#include "table_file.h"

#include "table_set_errors.h"

namespace tableset::detail {

TableFile::TableFile(std::filesystem::path path) : path_(std::move(path)) {
    try {
        file_ = std::make_unique<ExclusiveFile>(path_.string());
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
