#pragma once
// One file of a set on its way to its final name. A writer creates it
// exclusively and fills it (through the record sink of the generators, or
// directly); once every byte is written, the run's publisher flushes it to
// disk and names it, while the writer goes on with the next file. A file
// that is destroyed unpublished leaves nothing behind. The folder is not
// flushed per file: the set writer flushes it once, after its last file.
#include <filesystem>
#include <memory>

#include <gaunt/platform/exclusive_file.h>
#include <gaunt/kernel/record_file.h>

#include "set_folder.h"

namespace gaunt::tableset::detail {

class TableFile final : public kernel::RecordSink {
public:
    // The file `name` in the run's folder. Throws TableFileFailed when it
    // cannot be created (its name is taken, the folder refuses it).
    TableFile(const SetFolder& folder, const std::string& name);

    platform::ExclusiveFile& file() noexcept { return *file_; }

    // The record sink's side: writes throw EInOutError; Close publishes.
    void Write(const unsigned char* bytes, std::size_t count) override { file_->Write(bytes, count); }
    void Close() override { file_->Close(platform::FolderFlush::ByCaller); }
    void Discard() noexcept override { file_->Discard(); }

    // Flushes the complete file to disk and gives it its final name; the
    // folder's flush is left to the set writer. Throws TableFileFailed
    // naming the file and the reason (then nothing has the name).
    void Publish();

private:
    std::filesystem::path path_;
    std::unique_ptr<platform::ExclusiveFile> file_;
};

// A file written completely, or nothing when its writer was stopped.
using FinishedFile = std::unique_ptr<TableFile>;

}  // namespace gaunt::tableset::detail
