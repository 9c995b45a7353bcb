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
// Header only; needs nothing beyond the C++17 standard library.
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace gaunt_tables {

// A table file that is missing, unreadable or does not have the size its
// N, n (or its position file) demand. what() names the file and the reason.
class TableFileError : public std::runtime_error {
public:
    TableFileError(const std::filesystem::path& file, const std::string& reason)
        : std::runtime_error(file.string() + ": " + reason), file_(file) {}
    const std::filesystem::path& file() const noexcept { return file_; }

private:
    std::filesystem::path file_;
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
    const std::uint32_t u = bytes[0] | (std::uint32_t{bytes[1]} << 8) | (std::uint32_t{bytes[2]} << 16) |
                            (std::uint32_t{bytes[3]} << 24);
    std::int32_t value;
    std::memcpy(&value, &u, sizeof value);
    return value;
}

// The whole file. `checkSize` sees the file's size first, so that a file of
// the wrong size is refused (by its exception) before it is read.
inline std::vector<unsigned char> ReadWholeFile(const std::filesystem::path& file,
                                                const std::function<void(std::uintmax_t)>& checkSize = {}) {
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(file, sizeError);
    if (!sizeError && checkSize) checkSize(size);
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        const int error = errno;
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) throw TableFileError(file, "no such file");
        throw TableFileError(file, std::string("cannot be opened: ") + std::strerror(error));
    }
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    if (in.bad()) throw TableFileError(file, "read error");
    return bytes;
}

// The coefficient table of one N and n, held in memory (at most about
// 3.5 MB for N = n = 20). Lookups go through the position records, exactly
// as the files are meant to be used.
class TableReader {
public:
    static constexpr int MaxN = 200;

    TableReader(int N, int n, const std::filesystem::path& coefficientFile,
                const std::filesystem::path& positionFile)
        : N_(N), n_(n) {
        // Slot numbers of every table up to N = MaxN fit into 32 bits; the
        // tables that exist stop at N = 20.
        if (N < 1 || n < 1 || n > N || N > MaxN)
            throw std::invalid_argument("a table needs 1 <= n <= N <= " + std::to_string(MaxN) + " (got N = " +
                                        std::to_string(N) + ", n = " + std::to_string(n) + ")");
        LoadPositions(positionFile);
        LoadCoefficients(coefficientFile, positionFile);
    }

    int N() const noexcept { return N_; }
    int n() const noexcept { return n_; }
    std::size_t recordCount() const noexcept { return coefficients_.size() / kCoefficientRecordSize; }

    // The record number of a(m, n, mu, nu, n + nu - 2q), or -1 where the
    // tables hold none (also for indices outside the file's ranges).
    std::int32_t slot(int m, int mu, int nu, int q) const noexcept {
        const std::int64_t n = n_, N = N_;
        if (nu < 1 || nu > N || m < -n || m > n || mu < -std::int64_t{nu} || mu > nu || q < 0 || q > n)
            return -1;
        const std::int64_t group = (m + n) * N * (N + 2) + (std::int64_t{nu} * nu - 1) + (mu + nu);
        return positions_[static_cast<std::size_t>(group * (n + 1) + q)];
    }

    // a(m, n, mu, nu, p), or zero where the tables hold none: n other than
    // the file's, odd n + nu - p, q = (n + nu - p)/2 outside 0..n, an
    // empty slot, or m, mu, nu outside the file's ranges.
    long double operator()(int m, int n, int mu, int nu, int p) const noexcept {
        if (n != n_) return 0.0L;
        const std::int64_t d = std::int64_t{n} + nu - p;
        if (d < 0 || d % 2 != 0 || d / 2 > n_) return 0.0L;
        const std::int32_t k = slot(m, mu, nu, static_cast<int>(d / 2));
        return k < 0 ? 0.0L : record(static_cast<std::size_t>(k));
    }

    // Record k of the coefficient file (k < recordCount()).
    long double record(std::size_t k) const {
        if (k >= recordCount()) throw std::out_of_range("record number beyond the coefficient file");
        return DecodeExtended(coefficients_.data() + k * kCoefficientRecordSize);
    }

    // The ten stored bytes of record k, for bit-exact comparisons.
    const unsigned char* recordBytes(std::size_t k) const {
        if (k >= recordCount()) throw std::out_of_range("record number beyond the coefficient file");
        return coefficients_.data() + k * kCoefficientRecordSize;
    }

private:
    void LoadPositions(const std::filesystem::path& file) {
        const std::int64_t count = PositionRecordCount(N_, n_);
        const std::uint64_t expected = static_cast<std::uint64_t>(count) * kPositionRecordSize;
        const auto checkSize = [&](std::uintmax_t size) {
            if (size != expected)
                throw TableFileError(file, "has " + std::to_string(size) + " bytes, a position file for N = " +
                                               std::to_string(N_) + ", n = " + std::to_string(n_) + " has " +
                                               std::to_string(expected));
        };
        const std::vector<unsigned char> bytes = ReadWholeFile(file, checkSize);
        checkSize(bytes.size());
        positions_.resize(static_cast<std::size_t>(count));
        for (std::size_t i = 0; i < positions_.size(); ++i) {
            const std::int32_t value = DecodePosition(bytes.data() + i * kPositionRecordSize);
            if (value < -1)
                throw TableFileError(file, "position record " + std::to_string(i) + " holds " +
                                               std::to_string(value) + ", neither a record number nor -1");
            if (value > highestSlot_) highestSlot_ = value;
            positions_[i] = value;
        }
    }

    void LoadCoefficients(const std::filesystem::path& file, const std::filesystem::path& positionFile) {
        const std::uint64_t records = static_cast<std::uint64_t>(highestSlot_) + 1;
        const std::uint64_t expected = records * kCoefficientRecordSize;
        const auto checkSize = [&](std::uintmax_t size) {
            if (size != expected)
                throw TableFileError(file, "has " + std::to_string(size) + " bytes, but " +
                                               positionFile.filename().string() + " names " +
                                               std::to_string(records) + " records (" + std::to_string(expected) +
                                               " bytes)" + (size < expected ? ": file is short" : ""));
        };
        coefficients_ = ReadWholeFile(file, checkSize);
        checkSize(coefficients_.size());
    }

    int N_;
    int n_;
    std::int32_t highestSlot_ = -1;
    std::vector<std::int32_t> positions_;
    std::vector<unsigned char> coefficients_;
};

}  // namespace gaunt_tables
