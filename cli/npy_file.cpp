/*
 * Writes matrices as .npy files or as an uncompressed ZIP of them. NpyHeader builds the text
 * header that both forms share. WriteNpz knows each member's size and checksum before writing it,
 * so the file is written strictly forward; it notes name, checksum, size and offset of each
 * member, and the directory and end records at the close are made from these notes.
 */
#include "npy_file.h"

#include <array>
#include <vector>

namespace gaunt::cli {

namespace {

// Entry i is the remainder of byte i after eight shifts, worked out at compile time. For i = 128,
// seven shifts leave 1 and the eighth gives 0xEDB88320.
constexpr std::array<std::uint32_t, 256> CrcTable = [] {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}();

// Little-endian fields of the ZIP records.
class Record {
public:
    Record& U16(std::uint16_t v) { return Bytes(v, 2); }
    Record& U32(std::uint32_t v) { return Bytes(v, 4); }
    Record& U64(std::uint64_t v) { return Bytes(v, 8); }
    Record& Text(std::string_view text) {
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    Record& Bytes(std::uint64_t v, int count) {
        // Lowest byte first on any machine: 0x04034b50 becomes 50 4b 03 04.
        for (int i = 0; i < count; ++i) bytes_.push_back(static_cast<unsigned char>(v >> (8 * i)));
        return *this;
    }
    std::vector<unsigned char> bytes_;
};

void Put(platform::ExclusiveFile& file, std::span<const unsigned char> bytes) {
    file.Write(bytes.data(), bytes.size());
}

void Put(platform::ExclusiveFile& file, std::string_view text) {
    file.Write(reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

// Every size and offset of the archive goes into the ZIP64 extra fields;
// the classic fields hold the marker that sends readers there.
constexpr std::uint32_t InZip64 = 0xFFFFFFFFu;
constexpr std::uint16_t Zip64Version = 45;           // 4.5: ZIP64
constexpr std::uint16_t DosDate1980 = (1 << 5) | 1;  // 1980-01-01, the earliest: no clock in the file

struct Written {
    std::string name;
    std::uint32_t crc;
    std::uint64_t size, offset;
};

}  // namespace

std::uint32_t Crc32(std::uint32_t crc, const unsigned char* bytes, std::size_t count) {
    // The inversion here undoes the one at the end of the previous call, which is what lets calls
    // be chained.
    crc = ~crc;
    for (std::size_t i = 0; i < count; ++i) crc = CrcTable[(crc ^ bytes[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

std::string NpyHeader(const NpyMatrix& matrix) {
    std::string dict = "{'descr': '" + std::string(matrix.descr) + "', 'fortran_order': False, 'shape': (" +
                       std::to_string(matrix.rows) + ", " + std::to_string(matrix.columns) + "), }";
    // Magic (6), version (2), header length (2), the dict, blanks, '\n'.
    const std::size_t unpadded = 10 + dict.size() + 1;
    // For "<c16" and 3 x 4 the dict has 60 characters, so unpadded is 71 and 57 blanks bring the
    // header to 128. The outer remainder adds none when the length already fits.
    dict.append((64 - unpadded % 64) % 64, ' ');
    dict += '\n';
    std::string header = "\x93NUMPY\x01";
    // Appended by itself, because a string built from a literal ends at the first zero byte.
    header += '\0';
    header += static_cast<char>(dict.size() & 0xFF);
    header += static_cast<char>(dict.size() >> 8);
    return header + dict;
}

void WriteNpy(platform::ExclusiveFile& file, const NpyMatrix& matrix) {
    Put(file, NpyHeader(matrix));
    Put(file, matrix.bytes);
}

void WriteNpz(platform::ExclusiveFile& file, std::span<const NpzMember> members) {
    std::vector<Written> written;
    std::uint64_t offset = 0;
    for (const NpzMember& member : members) {
        const std::string header = NpyHeader(member.matrix);
        const auto* headerBytes = reinterpret_cast<const unsigned char*>(header.data());
        // The member is a whole .npy file, so its checksum runs over the header and then the
        // elements.
        const std::uint32_t crc =
            Crc32(Crc32(0, headerBytes, header.size()), member.matrix.bytes.data(), member.matrix.bytes.size());
        const std::uint64_t size = header.size() + member.matrix.bytes.size();
        Record local;
        local.U32(0x04034b50).U16(Zip64Version).U16(0).U16(0).U16(0).U16(DosDate1980);
        // The extra field's 20 bytes are its id and length (4) and two 64-bit sizes (16).
        local.U32(crc).U32(InZip64).U32(InZip64).U16(static_cast<std::uint16_t>(member.name.size())).U16(20);
        local.Text(member.name).U16(0x0001).U16(16).U64(size).U64(size);
        Put(file, local.bytes());
        Put(file, header);
        Put(file, member.matrix.bytes);
        written.push_back({member.name, crc, size, offset});
        // A member named "A.npy" takes 30 + 5 + 20 = 55 bytes before its data.
        offset += local.bytes().size() + size;
    }
    Record directory;
    for (const Written& w : written) {
        directory.U32(0x02014b50).U16(Zip64Version).U16(Zip64Version).U16(0).U16(0).U16(0).U16(DosDate1980);
        // 28 here, 8 more than in the local record, for the member's offset.
        directory.U32(w.crc).U32(InZip64).U32(InZip64).U16(static_cast<std::uint16_t>(w.name.size())).U16(28);
        directory.U16(0).U16(0).U16(0).U32(0).U32(InZip64).Text(w.name);
        directory.U16(0x0001).U16(24).U64(w.size).U64(w.size).U64(w.offset);
    }
    const std::uint64_t directorySize = directory.bytes().size();
    const std::uint64_t end64 = offset + directorySize;
    Record end;
    // 44 counts the bytes of this record after its signature and this length field.
    end.U32(0x06064b50).U64(44).U16(Zip64Version).U16(Zip64Version).U32(0).U32(0);
    end.U64(written.size()).U64(written.size()).U64(directorySize).U64(offset);
    // The locator points at the ZIP64 end record, which starts right after the directory, so the
    // directory must be written first.
    end.U32(0x07064b50).U32(0).U64(end64).U32(1);
    end.U32(0x06054b50).U16(0).U16(0).U16(static_cast<std::uint16_t>(written.size()));
    end.U16(static_cast<std::uint16_t>(written.size())).U32(static_cast<std::uint32_t>(directorySize));
    end.U32(InZip64).U16(0);
    Put(file, directory.bytes());
    Put(file, end.bytes());
}

}  // namespace gaunt::cli
