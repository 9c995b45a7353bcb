#pragma once
// Output of the coefficient file: an exclusively created file written through
// a buffer, every write, flush and close checked, and removable again when a
// run stops or fails.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gaunt/platform/exclusive_file.h>

namespace gaunt::kernel {

// Where the records' bytes go. Tests wrap the real file to inject faults.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    // Writes all count bytes or throws EInOutError.
    virtual void Write(const unsigned char* bytes, std::size_t count) = 0;
    // Closes the file; throws EInOutError when closing reports a failure.
    virtual void Close() = 0;
    // Closes the file if still open and removes it, but only while the name
    // still refers to the file this sink created. Never fails.
    virtual void Discard() noexcept = 0;
};

// Creates fileName, which must not exist yet (never replaces anything, not
// even a file that appeared after an existence test). Throws EInOutError.
std::unique_ptr<RecordSink> CreateExclusiveFile(const std::string& fileName);

// Collects records and hands them to the sink in large blocks. A group's
// records are computed straight into the buffer: Reserve gives room for
// them, Commit keeps them; records reserved but not committed are dropped
// by the next Reserve or Flush. Blocks handed to the sink always end at a
// committed record.
class RecordWriter {
public:
    explicit RecordWriter(RecordSink& sink, std::size_t bufferBytes = 1 << 16);
    // Room for `records` records of kExtendedRecordSize bytes each.
    unsigned char* Reserve(std::size_t records);
    void Commit(std::size_t records);
    void Flush();

private:
    RecordSink& sink_;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0;
};

}  // namespace gaunt::kernel
