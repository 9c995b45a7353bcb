// NumPy's file formats as gaunt-tables writes them: the CRC-32 of ZIP on its
// published check values, whole or in pieces; the .npy header aligned and
// readable; an archive's records where its readers look for them.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "npy_file.h"
#include "scratch_dir.h"

namespace {

using namespace gaunt::cli;

// Starts from 0, the seed of a fresh sum, so the result covers `text` alone. The archive test uses
// it too, to recompute a member's CRC.
std::uint32_t Crc(std::string_view text) {
    return Crc32(0, reinterpret_cast<const unsigned char*>(text.data()), text.size());
}

TEST(NpyFile, Crc32OfZip) {
    const struct {
        std::string_view text;
        std::uint32_t crc;
    } cases[] = {
        {"", 0x00000000u},
        {"a", 0xE8B7BE43u},
        {"123456789", 0xCBF43926u},
        {"The quick brown fox jumps over the lazy dog", 0x414FA339u},
    };
    for (const auto& c : cases) EXPECT_EQ(Crc(c.text), c.crc) << c.text;
    // Continued over pieces, the same as over the whole.
    const std::string_view text = "123456789";
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    // The inner call's result seeds the outer one: "1234" first, then "56789", which must give the
    // sum of all nine bytes at once.
    EXPECT_EQ(Crc32(Crc32(0, bytes, 4), bytes + 4, 5), 0xCBF43926u);
}

TEST(NpyFile, HeaderIsAlignedAndNamesTypeAndShape) {
    for (const auto& [descr, rows, columns] :
         {std::tuple{"<c32", 24u, 15u}, std::tuple{"<c16", 46224u, 46224u}, std::tuple{"<c16", 1u, 1u}}) {
        const std::string header = NpyHeader({descr, rows, columns, {}});
        EXPECT_EQ(header.size() % 64, 0u) << header;
        // The explicit length 8 keeps the final zero byte; built from the literal alone, the
        // string would end before it, at 7 bytes.
        EXPECT_EQ(header.substr(0, 8), std::string("\x93NUMPY\x01\x00", 8));
        // The length is little-endian and leaves out the 10 bytes up to and including itself: a
        // 128-byte header stores 118. The casts keep bytes of 0x80 and above from turning
        // negative.
        const std::size_t length = static_cast<unsigned char>(header[8]) | static_cast<unsigned char>(header[9]) << 8;
        EXPECT_EQ(length + 10, header.size());
        EXPECT_EQ(header.back(), '\n');
        const std::string dict = "{'descr': '" + std::string(descr) + "', 'fortran_order': False, 'shape': (" +
                                 std::to_string(rows) + ", " + std::to_string(columns) + "), }";
        EXPECT_EQ(header.substr(10, dict.size()), dict);
    }
}

// Reads a little-endian number from its last byte down, so the bytes 50 4b 05 06 give 0x06054b50.
// The caller keeps at + size within `bytes`.
std::uint64_t Field(const std::string& bytes, std::size_t at, int size) {
    std::uint64_t v = 0;
    for (int i = size - 1; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

TEST(NpyFile, ArchiveRecordsWhereReadersLook) {
    ScratchDir dir;
    const std::string path = (dir.path() / "m.npz").string();
    const unsigned char a[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // The reverse of `a`, so data taken from the wrong member cannot match.
    const unsigned char b[] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};
    {
        gaunt::platform::ExclusiveFile file(path);
        const NpzMember members[] = {{"A.npy", {"<c16", 1, 1, a}}, {"B.npy", {"<c16", 1, 1, b}}};
        WriteNpz(file, members);
        file.Close();
    }
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The end record, its ZIP64 locator and the ZIP64 end record before it.
    const std::size_t end = bytes.size() - 22;
    ASSERT_EQ(Field(bytes, end, 4), 0x06054b50u);
    EXPECT_EQ(Field(bytes, end + 10, 2), 2u);
    ASSERT_EQ(Field(bytes, end - 20, 4), 0x07064b50u);
    const std::size_t end64 = Field(bytes, end - 20 + 8, 8);
    ASSERT_EQ(Field(bytes, end64, 4), 0x06064b50u);
    const std::size_t directory = Field(bytes, end64 + 48, 8);
    // The second member's entry: its CRC and its offset in the ZIP64 field.
    std::size_t entry = directory;
    // Steps over the first entry: 46 fixed bytes, then its name and extra field, whose lengths
    // stand at 28 and 30.
    entry += 46 + Field(bytes, entry + 28, 2) + Field(bytes, entry + 30, 2);
    ASSERT_EQ(Field(bytes, entry, 4), 0x02014b50u);
    EXPECT_EQ(bytes.substr(entry + 46, 5), "B.npy");
    // Past the 5-byte name come the extra field's 4-byte head and two 8-byte sizes, then the
    // offset.
    const std::size_t local = Field(bytes, entry + 46 + 5 + 4 + 16, 8);
    ASSERT_EQ(Field(bytes, local, 4), 0x04034b50u);
    // The local header's 30 fixed bytes, the name's 5, and a ZIP64 field of 4 + 8 + 8.
    const std::size_t data = local + 30 + 5 + 20;
    const std::string header = NpyHeader({"<c16", 1, 1, {}});
    EXPECT_EQ(bytes.substr(data, header.size()), header);
    EXPECT_EQ(std::memcmp(bytes.data() + data + header.size(), b, sizeof b), 0);
    // The CRC covers the whole .npy file, header and data.
    std::string member = header + std::string(reinterpret_cast<const char*>(b), sizeof b);
    EXPECT_EQ(Field(bytes, entry + 16, 4), Crc(member));
}

}  // namespace
