/*
 * Puts raw file descriptors behind iostreams. Output gathers in a block that Drain empties with
 * write, whether a full buffer, a flush or the destructor asks for it. The first failure stays in
 * error_ and turns later output away, while input passes on what a single read delivers.
 */
#include "fd_streams.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace gaunt::cli {

// bufferBytes must be at least 1, because overflow stores a character right after emptying the
// buffer.
FdOutputBuffer::FdOutputBuffer(int fd, std::size_t bufferBytes) : fd_(fd), buffer_(bufferBytes) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

FdOutputBuffer::~FdOutputBuffer() { Drain(); }

std::string FdOutputBuffer::FailureText() const { return error_ == 0 ? std::string() : std::strerror(error_); }

bool FdOutputBuffer::Drain() {
    const char* at = pbase();
    const char* end = pptr();
    // Emptied before the error check, so that after a failure the buffer cannot stay full and
    // later text is dropped.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    if (error_ != 0) return false;
    while (at < end) {
        const ssize_t written = ::write(fd_, at, static_cast<std::size_t>(end - at));
        if (written < 0) {
            if (errno == EINTR) continue;
            error_ = errno;
            return false;
        }
        // write may take fewer bytes than offered; the loop goes on with the rest.
        at += written;
    }
    return true;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type c) {
    if (!Drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

std::streamsize FdOutputBuffer::xsputn(const char* text, std::streamsize count) {
    std::streamsize done = 0;
    while (done < count) {
        if (pptr() == epptr() && !Drain()) return done;
        const std::streamsize room = epptr() - pptr();
        // With an empty buffer of 65536 bytes and 70000 to store, the first pass copies 65536 and
        // the second, after a Drain, 4464.
        const std::streamsize part = count - done < room ? count - done : room;
        std::memcpy(pptr(), text + done, static_cast<std::size_t>(part));
        pbump(static_cast<int>(part));
        done += part;
    }
    return done;
}

int FdOutputBuffer::sync() { return Drain() ? 0 : -1; }

FdInputBuffer::FdInputBuffer(int fd, bool (*stopRequested)(), std::size_t bufferBytes)
    : fd_(fd), stopRequested_(stopRequested), buffer_(bufferBytes) {}

FdInputBuffer::int_type FdInputBuffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        const ssize_t got = ::read(fd_, buffer_.data(), buffer_.size());
        if (got > 0) {
            setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
            return traits_type::to_int_type(*gptr());
        }
        if (got == 0) return traits_type::eof();
        // A signal: read on unless it asks to stop. Any other failure ends
        // the input as its end does.
        if (errno == EINTR && !(stopRequested_ && stopRequested_())) continue;
        return traits_type::eof();
    }
}

}  // namespace gaunt::cli
