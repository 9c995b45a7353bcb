// The free-space rule: files count in whole blocks plus their block maps and
// the folder's entries, and the free space is what the file system itself
// reports to an unprivileged writer.
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <vector>

#include <gaunt/platform/free_space.h>

#include "small_tmpfs.h"

namespace {

using namespace gaunt::platform;

// A file needs its size rounded up to blocks, plus one map block for each started group of 1024
// data blocks; the folder adds one block if there is any file. For 1024 * 4096 + 1 bytes that is
// 1025 + 2 + 1 = 1028.
TEST(SpaceOnDisk, CountsWholeBlocksBlockMapsAndTheFolder) {
    constexpr std::uint64_t kB = 4096;
    struct Case {
        const char* name;
        std::vector<std::uint64_t> files;
        std::uint64_t blockSize;
        std::uint64_t blocks;  // expected, in units of blockSize
    };
    const Case cases[] = {
        {"no file takes nothing", {}, kB, 0},
        {"an empty file: the folder entry only", {0}, kB, 1},
        {"one byte: a block, its map, the folder", {1}, kB, 3},
        {"one full block", {kB}, kB, 3},
        {"one byte over a block", {kB + 1}, kB, 4},
        {"1024 blocks share one map block", {1024 * kB}, kB, 1026},
        {"the 1025th block starts a second", {1024 * kB + 1}, kB, 1028},
        {"each file rounds up on its own", {72, 72, 72}, kB, 7},
        // 2,912,100 bytes in 718 data blocks.
        {"N = 15 position files on 4 KiB blocks",
         {6120, 15300, 28560, 45900, 67320, 92820, 122400, 156060, 193800, 235620, 281520, 331500, 385560, 443700,
          505920},
         kB,
         734},
        {"smaller blocks waste less", {1000}, 512, 4},
        {"a block size of 0 counts bytes", {10}, 0, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A block size of 0 is treated as 1, so the last row expects 10 data units, 1 map unit and
        // 1 for the folder, 12 bytes in all.
        const std::uint64_t unit = c.blockSize == 0 ? 1 : c.blockSize;
        EXPECT_EQ(SpaceOnDisk(c.files, c.blockSize), c.blocks * unit);
    }
}

// Rounding the largest size up to 4096-byte blocks gives 2^52 blocks, whose byte count of 2^64 no
// longer fits in 64 bits. A wrapped sum would look like a small need and let a hopeless run start,
// so the result stays at the maximum.
TEST(SpaceOnDisk, SaturatesInsteadOfWrapping) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const std::vector<std::uint64_t> huge{kMax};
    EXPECT_EQ(SpaceOnDisk(huge, 4096), kMax);
    // Here no single file overflows; only the sum of the three does.
    const std::vector<std::uint64_t> many{kMax / 2, kMax / 2, kMax / 2};
    EXPECT_EQ(SpaceOnDisk(many, 1), kMax);
    EXPECT_FALSE((CheckFreeSpace(huge, FreeSpace{kMax - 1, 4096}).Fits()));
}

// A need equal to the free space fits, and one byte less does not.
TEST(CheckFreeSpace, FitsUpToTheLastByteOfTheNeed) {
    const std::vector<std::uint64_t> files{5000, 100};  // 2 + 1 and 1 + 1 blocks, and the folder
    const std::uint64_t need = 6 * 4096;
    const SpaceCheck exact = CheckFreeSpace(files, FreeSpace{need, 4096});
    EXPECT_EQ(exact.needed, need);
    EXPECT_EQ(exact.available, need);
    EXPECT_TRUE(exact.Fits());
    EXPECT_FALSE(CheckFreeSpace(files, FreeSpace{need - 1, 4096}).Fits());
    // The files' bytes alone (5,100) would fit; their blocks do not.
    EXPECT_FALSE(CheckFreeSpace(files, FreeSpace{5100 + 4096, 4096}).Fits());
}

TEST(FreeSpaceOf, ReportsWhatTheFileSystemLeavesAndItsBlockSize) {
    test_support::SmallTmpfs disk(3 * 1024 * 1024);
    if (!disk.mounted()) GTEST_SKIP() << disk.reason();
    // The remainder is set to a known number of blocks, so the test can compare exact values
    // instead of whatever a real disk has left.
    disk.LeaveFree(100 * 4096);
    FreeSpace space = FreeSpaceOf(disk.path());
    EXPECT_EQ(space.available, 100u * 4096);
    EXPECT_EQ(space.blockSize, 4096u);

    // A one-byte file takes a whole block of it.
    std::ofstream(disk.path() / "one", std::ios::binary) << 'x';
    // The temporary stream above is closed at the end of its statement, so the byte has reached
    // the file system before this second query. FreeSpace holds the values of one query and has to
    // be fetched anew.
    space = FreeSpaceOf(disk.path());
    EXPECT_EQ(space.available, 99u * 4096);
}

TEST(FreeSpaceOf, AFolderThatCannotBeAskedIsNamed) {
    const std::filesystem::path absent = "/nonexistent-folder-of-the-free-space-test";
    try {
        FreeSpaceOf(absent);
        FAIL() << "no error";
    } catch (const std::filesystem::filesystem_error& e) {
        EXPECT_EQ(e.path1(), absent);
        // Comparing with std::errc checks the portable meaning of the error, not a platform's
        // number.
        EXPECT_EQ(e.code(), std::errc::no_such_file_or_directory);
        EXPECT_NE(std::string(e.what()).find(absent.string()), std::string::npos);
    }
}

}  // namespace
