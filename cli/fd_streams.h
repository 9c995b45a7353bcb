#pragma once
// The standard streams of gaunt-tables as plain file descriptors behind
// iostreams: output is buffered in large blocks (a batch of a million
// coefficients makes a few hundred writes, not a million) and every write
// is checked, so that a full disk or a closed pipe is seen and named; input
// hands over whatever one read delivers, so that a batch answers each line
// typed on a terminal at once while taking piped input in large blocks.
#include <streambuf>
#include <string>
#include <vector>

namespace gaunt::cli {

class FdOutputBuffer : public std::streambuf {
public:
    explicit FdOutputBuffer(int fd, std::size_t bufferBytes = 1 << 16);
    ~FdOutputBuffer() override;

    // The operating system's reason for the first failed write; empty while
    // every write succeeded. After a failure further output is dropped.
    std::string FailureText() const;

protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

private:
    bool Drain();

    int fd_;
    int error_ = 0;
    std::vector<char> buffer_;
};

class FdInputBuffer : public std::streambuf {
public:
    // `stopRequested` is asked when a read is interrupted by a signal: true
    // ends the input there.
    FdInputBuffer(int fd, bool (*stopRequested)(), std::size_t bufferBytes = 1 << 16);

protected:
    int_type underflow() override;

private:
    int fd_;
    bool (*stopRequested_)();
    std::vector<char> buffer_;
};

}  // namespace gaunt::cli
