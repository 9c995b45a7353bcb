/*
 * Decides whether a file already in the folder can stay, by cheap tests in rising order of cost.
 * The file is opened and its type and size are compared with what (N, n) demands; only then is its
 * beginning read and compared with the expected coefficients or positions. The first test that
 * fails ends the check with a reason and a text for the report, and an empty result means that
 * every test passed.
 */
#include "present_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <gaunt/kernel/extended_record.h>
#include "first_group.h"
#include "gaunt_tables_reader.hpp"
#include "group_walk.h"

namespace gaunt::tableset::detail {

namespace {

using Holds = PresentFileUnfit::Holds;

// Position records compared with the layout: a few groups' worth.
constexpr std::size_t PositionRecordsCompared = 4096;

// The file opened without blocking on whatever it is; -1 and errno.
class OpenFile {
public:
    OpenFile(const SetFolder& folder, const std::string& name) {
        do {
            // Without O_NONBLOCK, opening a FIFO would wait for a writer. What kind of file it is
            // gets settled later, by fstat on this descriptor. A signal during the open only
            // repeats it.
            fd_ = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
    }
    ~OpenFile() {
        if (fd_ >= 0) ::close(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int fd() const { return fd_; }

private:
    int fd_ = -1;
};

// Reads bytes.size() bytes from the start; 0 or the error.
int ReadStart(int fd, std::vector<unsigned char>& bytes) {
    std::size_t got = 0;
    while (got < bytes.size()) {
        const ssize_t count = ::pread(fd, bytes.data() + got, bytes.size() - got, static_cast<off_t>(got));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) return errno;
        if (count == 0) return EIO;  // shorter than it said a moment ago
        got += static_cast<std::size_t>(count);
    }
    return 0;
}

std::string TableText(std::int32_t N, std::int32_t n) {
    return "N = " + std::to_string(N) + ", n = " + std::to_string(n);
}

// Each group takes n + 1 records: slots numbered on from the group before for q up to Q(), then -1
// as filler. With n = 2, a first group whose Q() is 1 must read 0, 1, -1, and the next group
// begins at 2.
std::optional<Unfit> UnfitPositions(const std::vector<unsigned char>& bytes, std::int32_t N, std::int32_t n) {
    std::size_t record = 0;
    std::int32_t slot = 0;
    const std::size_t records = bytes.size() / 4;
    for (GroupWalk group(N, n); !group.Done() && record < records; group.Next()) {
        // The record limit is tested here too, because the bytes read may end inside a group: with
        // n = 2, 4096 records are 1365 groups and one record more.
        for (std::int32_t q = 0; q <= n && record < records; ++q, ++record) {
            const std::int32_t expected = q <= group.Q() ? slot++ : -1;
            const std::int32_t value = gaunt_tables::DecodePosition(bytes.data() + 4 * record);
            if (value != expected)
                return Unfit{Holds::OtherPositions, "holds position records not of the layout of " + TableText(N, n) +
                                                        " (record " + std::to_string(record) + " holds " +
                                                        std::to_string(value) + ", should hold " +
                                                        std::to_string(expected) + ")"};
        }
    }
    return std::nullopt;
}

std::optional<Unfit> UnfitCoefficients(const std::vector<unsigned char>& bytes, std::int32_t N, std::int32_t n,
                                       Arithmetic arithmetic) {
    // Only a pointer is passed, so `bytes` must already hold the whole first group; the caller
    // sizes it by FirstGroupRecords.
    const FirstGroup content = FirstGroupOf(N, n, bytes.data());
    if (Fits(content, arithmetic)) return std::nullopt;
    // Fits alone decides whether the file stays. The cases below only name the reason, and content
    // that matches none of them is reported as other values.
    Holds holds = Holds::OtherValues;
    if (content == FirstGroup::Recursion) holds = Holds::RecursionValues;
    if (content == FirstGroup::CorrectlyRounded) holds = Holds::CorrectlyRoundedValues;
    if (content == FirstGroup::Zeros) holds = Holds::Zeros;
    return Unfit{holds, "holds " + ContentText(content) + "; this run writes " + ArithmeticText(arithmetic)};
}

}  // namespace

// Failures to open, examine or read the file come back as Unreadable with the system's error text,
// not as exceptions.
std::optional<Unfit> UnfitPresentFile(const SetFolder& folder, const std::string& name, std::int32_t N, std::int32_t n,
                                      bool coefficients, Arithmetic arithmetic) {
    const OpenFile file(folder, name);
    if (file.fd() < 0) return Unfit{Holds::Unreadable, std::string("cannot be opened: ") + std::strerror(errno)};
    struct stat info {};
    if (::fstat(file.fd(), &info) != 0)
        return Unfit{Holds::Unreadable, std::string("cannot be examined: ") + std::strerror(errno)};
    const std::uint64_t expected = coefficients ? CoefficientFileBytes(N, n) : PositionFileBytes(N, n);
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // Anything but a regular file is reported as WrongSize too, whatever its size.
    if (!S_ISREG(info.st_mode) || size != expected)
        return Unfit{Holds::WrongSize, "holds " + std::to_string(size) + (size == 1 ? " byte" : " bytes") +
                                           ", but the " + (coefficients ? "coefficient" : "position") + " file for " +
                                           TableText(N, n) + " has " + std::to_string(expected)};

    std::vector<unsigned char> bytes(
        coefficients ? FirstGroupRecords(N, n) * kernel::kExtendedRecordSize
                     : static_cast<std::size_t>(std::min<std::uint64_t>(expected / 4, PositionRecordsCompared)) * 4);
    if (const int error = ReadStart(file.fd(), bytes))
        return Unfit{Holds::Unreadable, std::string("cannot be read: ") + std::strerror(error)};
    return coefficients ? UnfitCoefficients(bytes, N, n, arithmetic) : UnfitPositions(bytes, N, n);
}

}  // namespace gaunt::tableset::detail
