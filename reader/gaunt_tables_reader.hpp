#pragma once
// Reading Gaunt coefficient tables from your own code.
//
// A table for Wiscombe number N and split value n is a pair of files:
//   Vorlane_<N>_<n>.dat  coefficient records, 10-byte little-endian x87
//                        extended reals, no header;
//   Tessaly_<N>_<n>.dat  position records, 32-bit little-endian signed
//                        integers, one per (m, nu, mu, q) in the order
//                        m = -n..n, nu = 1..N, mu = -nu..nu, q = 0..n;
//                        each holds the record number of a(m, n, mu, nu,
//                        n + nu - 2q) in the coefficient file, or -1.
//
//   gaunt_tables::TableReader table(20, 5, "Vorlane_20_5.dat", "Tessaly_20_5.dat");
//   long double a = table(1, 5, -2, 7, 8);   // a(m, n, mu, nu, p)
//
// The reader trusts nothing it reads: both files must be regular files of
// exactly the size their N and n give, and the position file must hold
// exactly the layout of its N and n (the slot numbers are fully determined
// by them), so that a file of another table, a damaged one or a device is
// refused with the file and the reason instead of giving wrong coefficients.
// The first record of each group, a(m, n, mu, nu, n + nu), is never zero:
// a zero there marks a zeroed or sparse coefficient file, refused as well.
//
// Header only; needs the C++17 standard library and, on POSIX systems, the
// system's open, fstat and read.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#define GAUNT_TABLES_READER_POSIX 1
#endif

namespace gaunt_tables {

// A table file that is missing, unreadable, not a regular file, or not the
// file its N and n demand. what() names the file and the reason.
class TableFileError : public std::runtime_error {
public:
    TableFileError(const std::filesystem::path& file, const std::string& reason)
        : std::runtime_error(file.string() + ": " + reason), file_(file) {}
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    std::filesystem::path file_;
};

// A look-up of indices that the table does not cover (see TableReader for
// which indices are inside). what() names the indices and the table.
class IndexOutsideTable : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

constexpr std::size_t kCoefficientRecordSize = 10;
constexpr std::size_t kPositionRecordSize = 4;

// Number of position records of the file for N and n:
// (2n + 1)(n + 1) N (N + 2); zero when N or n is below 1.
inline std::int64_t PositionRecordCount(std::int64_t N, std::int64_t n) {
    if (N < 1 || n < 1) return 0;
    return (2 * n + 1) * (n + 1) * N * (N + 2);
}

// One 10-byte record as an extended real, built from its fields, so that it
// works wherever long double is wider than double or not the x87 format
// (it is then rounded to long double).
inline long double DecodeExtendedPortable(const unsigned char* bytes) {
    std::uint64_t significand = 0;
    for (int i = 7; i >= 0; --i) significand = (significand << 8) | bytes[i];
    const unsigned signAndExponent = bytes[8] | (static_cast<unsigned>(bytes[9]) << 8);
    const bool negative = (signAndExponent & 0x8000u) != 0;
    const int exponent = static_cast<int>(signAndExponent & 0x7FFFu);
    long double value;
    if (exponent == 0x7FFF) {
        value = (significand << 1) == 0 ? HUGE_VALL : NAN;
    } else {
        // Denormals carry the smallest exponent with the integer bit clear.
        const int unbiased = (exponent == 0 ? 1 : exponent) - 16383;
        value = std::ldexp(static_cast<long double>(significand), unbiased - 63);
    }
    return negative ? -value : value;
}

// One 10-byte record as an extended real.
inline long double DecodeExtended(const unsigned char* bytes) {
#if LDBL_MANT_DIG == 64 && defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__ && \
    (defined(__x86_64__) || defined(__i386__))
    long double value = 0.0L;
    std::memcpy(&value, bytes, kCoefficientRecordSize);
    return value;
#else
    return DecodeExtendedPortable(bytes);
#endif
}

// One 4-byte position record: a record number or -1.
inline std::int32_t DecodePosition(const unsigned char* bytes) {
    const std::uint32_t u =
        bytes[0] | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) | (std::uint32_t{bytes[3]} << 24);
    std::int32_t value;
    std::memcpy(&value, &u, sizeof value);
    return value;
}

namespace detail {

// Reads a regular file in one piece into `out` (a buffer of `bytes` bytes
// once `sizeOf(actual size)` has accepted the size; it throws to refuse).
// Anything but a regular file is refused before it is read, a FIFO without
// waiting for a writer, and no more than the accepted size is ever read.
[[noreturn]] inline void RefuseKind(const std::filesystem::path& file, std::filesystem::file_type type) {
    const char* kind = "a special file";
    switch (type) {
        case std::filesystem::file_type::directory: kind = "a folder"; break;
        case std::filesystem::file_type::fifo: kind = "a FIFO"; break;
        case std::filesystem::file_type::character: kind = "a character device"; break;
        case std::filesystem::file_type::block: kind = "a block device"; break;
        case std::filesystem::file_type::socket: kind = "a socket"; break;
        default: break;
    }
    throw TableFileError(file, std::string("is not a regular file but ") + kind);
}

}  // namespace detail

// Refuses, naming the file and what it is, anything but a regular file (a
// link is followed): "no such file", "is not a regular file but a FIFO", ...
inline void RequireRegularFile(const std::filesystem::path& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) {
        if (ec && ec != std::errc::no_such_file_or_directory)
            throw TableFileError(file, "cannot be examined: " + ec.message());
        throw TableFileError(file, "no such file");
    }
    if (!std::filesystem::is_regular_file(status)) detail::RefuseKind(file, status.type());
}

namespace detail {

inline void ReadRegularFile(const std::filesystem::path& file,
                            const std::function<void*(std::uintmax_t size)>& accept) {
    RequireRegularFile(file);

#ifdef GAUNT_TABLES_READER_POSIX
    // Non-blocking, so that a FIFO put in the file's place after the check
    // above does not wait for a writer; fstat then sees what was opened.
    int fd;
    do { fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); } while (fd < 0 && errno == EINTR);
    if (fd < 0) throw TableFileError(file, std::string("cannot be opened: ") + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat opened {};
    if (::fstat(fd, &opened) != 0)
        throw TableFileError(file, std::string("cannot be examined: ") + std::strerror(errno));
    if (S_ISFIFO(opened.st_mode)) RefuseKind(file, std::filesystem::file_type::fifo);
    if (S_ISCHR(opened.st_mode)) RefuseKind(file, std::filesystem::file_type::character);
    if (S_ISBLK(opened.st_mode)) RefuseKind(file, std::filesystem::file_type::block);
    if (!S_ISREG(opened.st_mode)) RefuseKind(file, std::filesystem::file_type::unknown);
    const std::uintmax_t size = static_cast<std::uintmax_t>(opened.st_size);
    auto* out = static_cast<unsigned char*>(accept(size));
    std::uintmax_t done = 0;
    while (done < size) {
        const std::size_t chunk =
            static_cast<std::size_t>(std::min<std::uintmax_t>(size - done, std::uintmax_t{1} << 30));
        const ssize_t got = ::read(fd, out + done, chunk);
        if (got < 0) {
            if (errno == EINTR) continue;
            throw TableFileError(file, std::string("read error: ") + std::strerror(errno));
        }
        if (got == 0) throw TableFileError(file, "became shorter while it was read");
        done += static_cast<std::uintmax_t>(got);
    }
#else
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec) throw TableFileError(file, "cannot be examined: " + ec.message());
    std::ifstream in(file, std::ios::binary);
    if (!in) throw TableFileError(file, std::string("cannot be opened: ") + std::strerror(errno));
    auto* out = static_cast<char*>(accept(size));
    if (size > 0 && !in.read(out, static_cast<std::streamsize>(size)))
        throw TableFileError(file, "read error or the file became shorter while it was read");
#endif
}

// `bytes` as a size this process can hold, or a refusal naming the file.
inline std::size_t HoldableSize(const std::filesystem::path& file, std::uint64_t bytes) {
    if (bytes > std::numeric_limits<std::size_t>::max() / 2)
        throw TableFileError(file, "needs " + std::to_string(bytes) + " bytes, more than this process can hold");
    return static_cast<std::size_t>(bytes);
}

// The bound Q of group (m, nu, mu) of a table with split value n: min(n, nu,
// R), R the half of n + nu - |m + mu| rounded to nearest with ties to even.
inline std::int64_t GroupBound(std::int64_t m, std::int64_t n, std::int64_t mu, std::int64_t nu) {
    const std::int64_t sum = m + mu;
    const std::int64_t x = n + nu - (sum < 0 ? -sum : sum);
    std::int64_t r = x / 2;
    if (x % 2 != 0 && r % 2 != 0) ++r;
    return std::min({n, nu, r});
}

// A record of all zero bits but perhaps the sign: the value zero.
inline bool IsZeroRecord(const unsigned char* bytes) {
    for (std::size_t i = 0; i + 1 < kCoefficientRecordSize; ++i)
        if (bytes[i] != 0) return false;
    return (bytes[kCoefficientRecordSize - 1] & 0x7Fu) == 0;
}

}  // namespace detail

// Refuses a coefficient file of (N, n) whose records (the bytes of record k
// at recordBytes(k)) hold a zero at the start of a group. That record is
// a(m, n, mu, nu, n + nu), which is never zero (the leading coefficients of
// the two Legendre functions multiply), so a zero there means the file was
// zeroed, never written (a sparse file) or overwritten.
template <class RecordBytes>
void CheckGroupStarts(const std::filesystem::path& file, int N, int n, RecordBytes recordBytes) {
    std::uint64_t k = 0;
    for (std::int64_t m = -n; m <= n; ++m)
        for (std::int64_t nu = 1; nu <= N; ++nu)
            for (std::int64_t mu = -nu; mu <= nu; ++mu) {
                if (detail::IsZeroRecord(recordBytes(k)))
                    throw TableFileError(
                        file, "record " + std::to_string(k) + " (a(" + std::to_string(m) + "," + std::to_string(n) +
                                  "," + std::to_string(mu) + "," + std::to_string(nu) + "," + std::to_string(n + nu) +
                                  "), the first of its group) is zero, which a coefficient of the highest "
                                  "degree never is: the file is zeroed or damaged");
                k += static_cast<std::uint64_t>(detail::GroupBound(m, n, mu, nu)) + 1;
            }
}

// The whole of a regular file, read in one piece. `checkSize` sees the
// file's size first and refuses a wrong size by throwing, before anything is
// read; anything but a regular file is refused (TableFileError).
inline std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& file,
                                                const std::function<void(std::uintmax_t)>& checkSize = {}) {
    std::vector<unsigned char> bytes;
    detail::ReadRegularFile(file, [&](std::uintmax_t size) -> void* {
        if (checkSize) checkSize(size);
        bytes.resize(detail::HoldableSize(file, size));
        return bytes.data();
    });
    return bytes;
}

// The same, into memory of the caller's own: `accept` sees the file's size
// first, refuses a wrong size by throwing, and hands out where the bytes go.
inline void ReadWholeFileInto(const std::filesystem::path& file,
                              const std::function<void*(std::uintmax_t size)>& accept) {
    detail::ReadRegularFile(file, accept);
}

// The coefficient table of one N and n, held in memory (about 3.5 MB for
// N = n = 20). Lookups go through the position records, exactly as the
// files are meant to be used.
//
// Inside the table are the indices with n equal to the table's n,
// 1 <= nu <= N, |m| <= n, |mu| <= nu and 0 <= p <= n + nu. Every look-up
// inside gives the coefficient, which is exactly 0 where the table holds
// none: n + nu - p odd, q = (n + nu - p)/2 above n, or an empty slot (q
// above the group's last degree). Indices outside throw IndexOutsideTable.
class TableReader {
public:
    // The largest N whose slot numbers fit into 32 bits.
    static constexpr int MaxN = 214;

    TableReader(int N, int n, const std::filesystem::path& coefficientFile, const std::filesystem::path& positionFile)
        : N_(N), n_(n) {
        if (N < 1 || n < 1 || n > N || N > MaxN)
            throw std::invalid_argument("a table needs 1 <= n <= N <= " + std::to_string(MaxN) +
                                        " (got N = " + std::to_string(N) + ", n = " + std::to_string(n) + ")");
        LoadPositions(positionFile);
        LoadCoefficients(coefficientFile, positionFile);
    }

    int N() const noexcept { return N_; }
    int n() const noexcept { return n_; }
    std::size_t recordCount() const noexcept { return coefficients_.size() / kCoefficientRecordSize; }

    // The record number of a(m, n, mu, nu, n + nu - 2q), or -1 for an empty
    // slot. Throws IndexOutsideTable unless 1 <= nu <= N, |m| <= n,
    // |mu| <= nu and 0 <= q <= n.
    std::int32_t slot(int m, int mu, int nu, int q) const {
        const std::int64_t n = n_, N = N_;
        if (nu < 1 || nu > N || m < -n || m > n || mu < -std::int64_t{nu} || mu > nu || q < 0 || q > n)
            throw IndexOutsideTable("slot (m = " + std::to_string(m) + ", mu = " + std::to_string(mu) +
                                    ", nu = " + std::to_string(nu) + ", q = " + std::to_string(q) +
                                    ") lies outside the table " + TableName() + Outside(m, mu, nu) +
                                    (q < 0 || q > n ? "; q must lie in 0.." + std::to_string(n) : ""));
        return positions_[PositionIndex(m, mu, nu, q)];
    }

    // a(m, n, mu, nu, p); 0 where the table holds none inside it. Throws
    // IndexOutsideTable for indices outside the table (see the class).
    long double operator()(int m, int n, int mu, int nu, int p) const {
        const std::int64_t top = std::int64_t{n} + nu;  // the highest degree p
        if (n != n_ || nu < 1 || nu > N_ || m < -std::int64_t{n} || m > n || mu < -std::int64_t{nu} || mu > nu ||
            p < 0 || p > top) {
            std::string why = n != n_ ? "; the table's n is " + std::to_string(n_) : Outside(m, mu, nu);
            if (n == n_ && why.empty()) why = "; p must lie in 0.." + std::to_string(top);
            throw IndexOutsideTable("a(" + std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) +
                                    "," + std::to_string(nu) + "," + std::to_string(p) + ") lies outside the table " +
                                    TableName() + why);
        }
        const std::int64_t d = top - p;
        if (d % 2 != 0 || d / 2 > n_) return 0.0L;
        const std::int32_t k = positions_[PositionIndex(m, mu, nu, static_cast<int>(d / 2))];
        return k < 0 ? 0.0L
                     : DecodeExtended(coefficients_.data() + static_cast<std::size_t>(k) * kCoefficientRecordSize);
    }

    // Record k of the coefficient file (k < recordCount()).
    long double record(std::size_t k) const { return DecodeExtended(recordBytes(k)); }

    // The ten stored bytes of record k, for bit-exact comparisons.
    const unsigned char* recordBytes(std::size_t k) const {
        if (k >= recordCount())
            throw std::out_of_range("record " + std::to_string(k) + " is beyond the " + std::to_string(recordCount()) +
                                    " records of the coefficient file");
        return coefficients_.data() + k * kCoefficientRecordSize;
    }

private:
    std::string TableName() const { return "(N = " + std::to_string(N_) + ", n = " + std::to_string(n_) + ")"; }

    // Why m, mu, nu are outside, or "" when they are inside.
    std::string Outside(std::int64_t m, std::int64_t mu, std::int64_t nu) const {
        if (nu < 1 || nu > N_) return "; nu must lie in 1.." + std::to_string(N_);
        if (m < -n_ || m > n_) return "; |m| must not exceed n = " + std::to_string(n_);
        if (mu < -nu || mu > nu) return "; |mu| must not exceed nu = " + std::to_string(nu);
        return "";
    }

    std::size_t PositionIndex(std::int64_t m, std::int64_t mu, std::int64_t nu, std::int64_t q) const {
        const std::int64_t n = n_, N = N_;
        const std::int64_t group = (m + n) * N * (N + 2) + (nu * nu - 1) + (mu + nu);
        return static_cast<std::size_t>(group * (n + 1) + q);
    }

    void LoadPositions(const std::filesystem::path& file) {
        const std::int64_t count = PositionRecordCount(N_, n_);
        const std::uint64_t expected = static_cast<std::uint64_t>(count) * kPositionRecordSize;
        detail::ReadRegularFile(file, [&](std::uintmax_t size) -> void* {
            if (size != expected)
                throw TableFileError(file, "has " + std::to_string(size) +
                                               " bytes, a position file for N = " + std::to_string(N_) +
                                               ", n = " + std::to_string(n_) + " has " + std::to_string(expected));
            positions_.resize(detail::HoldableSize(file, expected) / kPositionRecordSize);
            return positions_.data();
        });
#if !defined(__BYTE_ORDER__) || __BYTE_ORDER__ != __ORDER_LITTLE_ENDIAN__
        for (std::int32_t& value : positions_) value = DecodePosition(reinterpret_cast<const unsigned char*>(&value));
#endif
        CheckLayout(file);
    }

    // The position file must be the layout of (N, n) record for record:
    // groups in file order, slots numbered consecutively from 0 up to each
    // group's bound Q, -1 for the rest.
    void CheckLayout(const std::filesystem::path& file) {
        const std::int64_t n = n_, N = N_;
        std::int64_t slot = 0;
        std::size_t i = 0;
        for (std::int64_t m = -n; m <= n; ++m)
            for (std::int64_t nu = 1; nu <= N; ++nu)
                for (std::int64_t mu = -nu; mu <= nu; ++mu) {
                    const std::int64_t bound = detail::GroupBound(m, n, mu, nu);
                    for (std::int64_t q = 0; q <= n; ++q, ++i) {
                        const std::int64_t expected = q <= bound ? slot++ : -1;
                        if (positions_[i] != expected)
                            throw TableFileError(
                                file, "position record " + std::to_string(i) + " (m = " + std::to_string(m) +
                                          ", nu = " + std::to_string(nu) + ", mu = " + std::to_string(mu) +
                                          ", q = " + std::to_string(q) + ") holds " + std::to_string(positions_[i]) +
                                          ", the layout of N = " + std::to_string(N_) + ", n = " + std::to_string(n_) +
                                          " has " + std::to_string(expected) + ": not the position file of this table");
                    }
                }
        slots_ = slot;
    }

    void LoadCoefficients(const std::filesystem::path& file, const std::filesystem::path& positionFile) {
        const std::uint64_t records = static_cast<std::uint64_t>(slots_);
        const std::uint64_t expected = records * kCoefficientRecordSize;
        detail::ReadRegularFile(file, [&](std::uintmax_t size) -> void* {
            if (size != expected)
                throw TableFileError(file, "has " + std::to_string(size) + " bytes, but " +
                                               positionFile.filename().string() + " names " + std::to_string(records) +
                                               " records (" + std::to_string(expected) + " bytes)" +
                                               (size < expected ? ": file is short" : ""));
            coefficients_.resize(detail::HoldableSize(file, expected));
            return coefficients_.data();
        });
        CheckGroupStarts(file, N_, n_, [this](std::uint64_t k) {
            return coefficients_.data() + static_cast<std::size_t>(k) * kCoefficientRecordSize;
        });
    }

    int N_;
    int n_;
    std::int64_t slots_ = 0;
    std::vector<std::int32_t> positions_;
    std::vector<unsigned char> coefficients_;
};

}  // namespace gaunt_tables
