#pragma once
// Output files that a program creates for itself: created exclusively, so an
// existing entry of the name is never replaced (not even one that appeared
// after an existence test), every write and close checked, and removable
// again only while the name still refers to the file created here.
#include <cstddef>
#include <string>
#include <sys/types.h>

#include "exception.h"

// An input/output failure; the message names the file and the reason, e.g.
// "Could not write file Tessaly_20_5.dat: File too large".
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

class ExclusiveFile {
public:
    // Creates the file; throws EInOutError when it exists or cannot be made.
    explicit ExclusiveFile(std::string path);
    // Closes a file still open without a check; the file stays.
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    // Writes all count bytes or throws EInOutError.
    void Write(const unsigned char* bytes, std::size_t count);
    // Closes the file; throws EInOutError when closing reports a failure.
    void Close();
    // Closes the file if still open and removes it, but only while the name
    // still refers to this file (never a directory, never a file that took
    // its place). Never fails.
    void Discard() noexcept;

private:
    [[noreturn]] void Fail(const char* operation, int error) const;

    std::string path_;
    int fd_ = -1;
    dev_t device_ = 0;
    ino_t inode_ = 0;
};
