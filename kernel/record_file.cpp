/*
 * Gathers records in memory and passes them on in blocks to an exclusively created file. After the
 * last Commit the caller must Flush, since destroying the writer drops what is still buffered.
 */
#include <gaunt/kernel/record_file.h>

#include <gaunt/kernel/extended_record.h>

namespace gaunt::kernel {

namespace {

class FileSink final : public RecordSink {
public:
    explicit FileSink(const std::string& fileName) : file_(fileName) {}

    void Write(const unsigned char* bytes, std::size_t count) override { file_.Write(bytes, count); }
    void Close() override { file_.Close(); }
    void Discard() noexcept override { file_.Discard(); }

private:
    platform::ExclusiveFile file_;
};

}  // namespace

std::unique_ptr<RecordSink> CreateExclusiveFile(const std::string& fileName) {
    return std::make_unique<FileSink>(fileName);
}

// The capacity is rounded down to whole records, at least one: 65536 becomes 65530.
RecordWriter::RecordWriter(RecordSink& sink, std::size_t bufferBytes)
    : sink_(sink),
      buffer_(bufferBytes < kExtendedRecordSize ? kExtendedRecordSize
                                                : bufferBytes - bufferBytes % kExtendedRecordSize) {}

unsigned char* RecordWriter::Reserve(std::size_t records) {
    const std::size_t bytes = records * kExtendedRecordSize;
    if (used_ + bytes > buffer_.size()) {
        Flush();
        // The buffer is empty here, so growing loses nothing, but pointers from earlier Reserve
        // calls dangle.
        if (bytes > buffer_.size()) buffer_.resize(bytes);
    }
    return buffer_.data() + used_;
}

void RecordWriter::Commit(std::size_t records) { used_ += records * kExtendedRecordSize; }

void RecordWriter::Flush() {
    if (used_ == 0) return;
    const std::size_t count = used_;
    // Reset before writing, so a block whose write throws is not sent again.
    used_ = 0;
    sink_.Write(buffer_.data(), count);
}

}  // namespace gaunt::kernel
