#pragma once
// Matrices in NumPy's file formats, which every scientific language reads:
// one .npy file per matrix (a short text header, then the elements in C
// order), or several of them as the members of one .npz file, an
// uncompressed ZIP archive. The archive always carries the ZIP64 fields,
// so that members beyond 4 GiB (a pair of order 100 and more) need no other
// path.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include <gaunt/platform/exclusive_file.h>

namespace gaunt::cli {

// The CRC-32 of ZIP (reflected polynomial 0xEDB88320), continued from `crc`
// over the bytes: Crc32(0, ...) starts a new one.
std::uint32_t Crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t count);

// A matrix of `rows` x `columns` elements of NumPy's type `descr` ("<c32",
// "<c16"), row-major, `bytes` holding all of them.
struct NpyMatrix {
    std::string_view descr;
    std::uint64_t rows = 0, columns = 0;
    std::span<const unsigned char> bytes;
};

// The .npy header (format 1.0) of the matrix, padded so that the elements
// start on a 64-byte boundary.
std::string NpyHeader(const NpyMatrix& matrix);

// The matrix as a .npy file.
void WriteNpy(platform::ExclusiveFile& file, const NpyMatrix& matrix);

// The matrices as the members of an .npz archive, each under its name
// (e.g. "A.npy"), stored uncompressed.
struct NpzMember {
    std::string name;
    NpyMatrix matrix;
};
void WriteNpz(platform::ExclusiveFile& file, std::span<const NpzMember> members);

}  // namespace gaunt::cli
