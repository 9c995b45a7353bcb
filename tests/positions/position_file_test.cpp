// Writing position files: their exact content, the run over n = 1..N, and
// what a run leaves on disk when it stops early, fails or is killed.
#include <gtest/gtest.h>

#include "killed_writer.h"
#include <gaunt/positions/position_file.h>
#include <gaunt/positions/position_layout.h>
#include "position_test_support.h"
#include "small_tmpfs.h"

using gaunt::platform::FileNameTaken;

using namespace gaunt::positions;
using gaunt::positions::test::FileSizeLimit;
using gaunt::positions::test::ReadBytes;
using gaunt::positions::test::ReadRecords;
using gaunt::positions::test::ScratchDir;
using gaunt::positions::test::WriteBytes;

namespace {

using Records = std::vector<std::int32_t>;

Records Slice(const Records& records, std::size_t first, std::size_t count) {
    return Records(records.begin() + first, records.begin() + first + count);
}

TEST(PositionFile, N1HoldsTwelveSlotsInEighteenRecords) {
    ScratchDir dir;
    WritePositionFiles(1, dir.path());
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"Tessaly_1_1.dat"});
    EXPECT_EQ(ReadBytes(dir / "Tessaly_1_1.dat").size(), 72u);
    EXPECT_EQ(ReadRecords(dir / "Tessaly_1_1.dat"),
              (Records{0, -1, 1, -1, 2, 3, 4, -1, 5, 6, 7, -1, 8, 9, 10, -1, 11, -1}));
}

TEST(PositionFile, RecordsAreLittleEndian) {
    ScratchDir dir;
    WritePositionFile(1, 1, dir / "one.dat");
    const std::string bytes = ReadBytes(dir / "one.dat");
    // Record 0 holds slot 0, record 1 holds -1, record 4 holds slot 2.
    EXPECT_EQ(bytes.substr(0, 8), std::string("\x00\x00\x00\x00\xff\xff\xff\xff", 8));
    EXPECT_EQ(bytes.substr(16, 4), std::string("\x02\x00\x00\x00", 4));
}

TEST(PositionFile, N2GroupsFollowTheBoundWithTiesToEven) {
    ScratchDir dir;
    WritePositionFiles(2, dir.path());
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Tessaly_2_1.dat", "Tessaly_2_2.dat"}));

    const Records first = ReadRecords(dir / "Tessaly_2_1.dat");
    EXPECT_EQ(first.size(), 48u);
    EXPECT_EQ(std::count_if(first.begin(), first.end(), [](auto v) { return v >= 0; }), 36);

    const Records second = ReadRecords(dir / "Tessaly_2_2.dat");
    ASSERT_EQ(second.size(), 120u);
    EXPECT_EQ(std::count_if(second.begin(), second.end(), [](auto v) { return v >= 0; }), 81);
    // m = -2, nu = 1, mu = -1, 0, 1: three records per group (q = 0..2).
    EXPECT_EQ(Slice(second, 0, 9), (Records{0, -1, -1, 1, -1, -1, 2, 3, -1}));
    // Group m = 0, nu = 2, mu = 1 (x = 3, Q = 2): groups before it are
    // m = -2, -1 (8 groups each) and m = 0 with nu = 1 (3) and mu = -2..0 (3).
    const std::size_t group = 8 + 8 + 3 + 3;
    EXPECT_EQ(Slice(second, 3 * group, 3), (Records{45, 46, 47}));
}

// Checks a file against the numbering rule without the writer's own loop:
// groups of n + 1 records whose non-negative entries form a prefix of
// Q + 1 entries, and slot numbers 0, 1, 2, ... in file order.
void ExpectNumberedAsGroups(const Records& records, std::int32_t N, std::int32_t n) {
    ASSERT_EQ(static_cast<std::int64_t>(records.size()), RecordCount(N, n));
    std::int32_t next = 0;
    std::size_t at = 0;
    for (std::int32_t m = -n; m <= n; ++m)
        for (std::int32_t nu = 1; nu <= N; ++nu)
            for (std::int32_t mu = -nu; mu <= nu; ++mu)
                for (std::int32_t q = 0; q <= n; ++q, ++at) {
                    const std::int32_t expected = q <= GroupBound(m, n, mu, nu) ? next++ : -1;
                    if (records[at] != expected) {
                        FAIL() << "N=" << N << " n=" << n << " record " << at << " (m=" << m << " nu=" << nu
                               << " mu=" << mu << " q=" << q << ") is " << records[at] << ", expected " << expected;
                    }
                }
}

TEST(PositionFile, N20WritesTwentyFilesOfTheKnownSizes) {
    ScratchDir dir;
    WritePositionFiles(20, dir.path());
    ASSERT_EQ(dir.Entries().size(), 20u);

    std::uintmax_t total = 0;
    for (std::int32_t n = 1; n <= 20; ++n) {
        const auto path = dir / PositionFileName(20, n);
        ASSERT_TRUE(std::filesystem::is_regular_file(path)) << path;
        total += std::filesystem::file_size(path);
        ExpectNumberedAsGroups(ReadRecords(path), 20, n);
    }
    EXPECT_EQ(total, 11246400u);

    const std::pair<std::int32_t, std::int32_t> lastSlot[] = {{1, 2519}, {2, 6236}, {10, 73624}, {20, 197309}};
    for (const auto& [n, last] : lastSlot) {
        const Records records = ReadRecords(dir / PositionFileName(20, n));
        EXPECT_EQ(*std::max_element(records.begin(), records.end()), last) << "n=" << n;
    }
    EXPECT_EQ(std::filesystem::file_size(dir / "Tessaly_20_1.dat"), 10560u);
    EXPECT_EQ(std::filesystem::file_size(dir / "Tessaly_20_2.dat"), 26400u);
    EXPECT_EQ(std::filesystem::file_size(dir / "Tessaly_20_10.dat"), 406560u);
    EXPECT_EQ(std::filesystem::file_size(dir / "Tessaly_20_20.dat"), 1515360u);
}

// A stop request is asked before each block of the file; whenever it says
// stop, even before the very last block, the write ends at once and nothing
// is left under the name, which is free again for a later run.
TEST(PositionFileWriter, AStopAtAnyBlockLeavesNothingUnderTheName) {
    ScratchDir dir;
    const auto path = dir / PositionFileName(20, 20);  // 1,515,360 bytes: two dozen blocks
    int asks = 0;
    ASSERT_TRUE(WritePositionFile(20, 20, path, [&] { return ++asks, false; }));
    ExpectNumberedAsGroups(ReadRecords(path), 20, 20);
    std::filesystem::remove(path);
    ASSERT_GT(asks, 3);

    struct Case {
        int stopAtAsk;
        const char* when;
    };
    for (const Case& c :
         {Case{1, "before the first block"}, Case{asks / 2, "midway"}, Case{asks, "before the last block"}}) {
        int asked = 0;
        EXPECT_FALSE(WritePositionFile(20, 20, path, [&] { return ++asked == c.stopAtAsk; })) << c.when;
        EXPECT_EQ(asked, c.stopAtAsk) << c.when << ": the write went on after the stop";
        EXPECT_TRUE(dir.Entries().empty()) << c.when;
        EXPECT_FALSE(FileNameTaken(path.string())) << c.when;
    }
}

TEST(PositionRun, NotPositiveNWritesNothing) {
    for (const std::int32_t N : {0, -3, std::numeric_limits<std::int32_t>::min()}) {
        ScratchDir dir;
        EXPECT_NO_THROW(WritePositionFiles(N, dir.path())) << "N=" << N;
        EXPECT_TRUE(dir.Entries().empty()) << "N=" << N;
    }
}

TEST(PositionRun, StopsAtAnExistingFileAndKeepsItAndTheFilesBefore) {
    ScratchDir dir;
    const std::string foreign = "not a position file";
    WriteBytes(dir / "Tessaly_20_5.dat", foreign);

    try {
        WritePositionFiles(20, dir.path());
        FAIL() << "the run went past an existing file";
    } catch (const EFileExistsError& e) {
        EXPECT_STREQ(e.what(), "File Tessaly_20_5.dat already exists! Process aborted!");
    }
    EXPECT_EQ(ReadBytes(dir / "Tessaly_20_5.dat"), foreign);
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Tessaly_20_1.dat", "Tessaly_20_2.dat", "Tessaly_20_3.dat",
                                                       "Tessaly_20_4.dat", "Tessaly_20_5.dat"}));
    for (std::int32_t n = 1; n <= 4; ++n) { ExpectNumberedAsGroups(ReadRecords(dir / PositionFileName(20, n)), 20, n); }
}

TEST(PositionRun, SecondRunStopsAtTheFirstFileAndChangesNothing) {
    ScratchDir dir;
    WritePositionFiles(3, dir.path());
    std::vector<std::string> before;
    for (std::int32_t n = 1; n <= 3; ++n) before.push_back(ReadBytes(dir / PositionFileName(3, n)));

    EXPECT_THROW(
        {
            try {
                WritePositionFiles(3, dir.path());
            } catch (const EFileExistsError& e) {
                EXPECT_STREQ(e.what(), "File Tessaly_3_1.dat already exists! Process aborted!");
                throw;
            }
        },
        EFileExistsError);
    EXPECT_EQ(dir.Entries().size(), 3u);
    for (std::int32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(ReadBytes(dir / PositionFileName(3, n)), before[n - 1]) << "n=" << n;
    }
}

// A folder of a file's name is not an existing file: the run tries to create
// the file, which fails; the folder and the files before it stay.
TEST(PositionRun, AFolderOfTheNameFailsTheCreateAndIsLeftAlone) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "Tessaly_3_2.dat");
    try {
        WritePositionFiles(3, dir.path());
        FAIL() << "the create should have failed";
    } catch (const EPositionFileError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("Could not create file"), std::string::npos) << message;
        EXPECT_NE(message.find("Tessaly_3_2.dat"), std::string::npos) << message;
        EXPECT_NE(message.find("File exists"), std::string::npos) << message;
    }
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Tessaly_3_2.dat"));
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Tessaly_3_1.dat", "Tessaly_3_2.dat"}));
    ExpectNumberedAsGroups(ReadRecords(dir / "Tessaly_3_1.dat"), 3, 1);
}

// A file that appears after the existence test is not replaced: the writer
// creates exclusively.
TEST(PositionFileWriter, NeverReplacesAnExistingFile) {
    ScratchDir dir;
    WriteBytes(dir / "Tessaly_2_1.dat", "late arrival");
    EXPECT_THROW(WritePositionFile(2, 1, dir / "Tessaly_2_1.dat"), EPositionFileError);
    EXPECT_EQ(ReadBytes(dir / "Tessaly_2_1.dat"), "late arrival");
}

TEST(PositionRun, MissingDirectoryNamesTheFileAndTheReason) {
    ScratchDir dir;
    try {
        WritePositionFiles(2, dir / "missing");
        FAIL() << "the create should have failed";
    } catch (const EPositionFileError& e) {
        EXPECT_STREQ(e.what(), ("Could not create file " + (dir / "missing" / "Tessaly_2_1.dat").string() +
                                ": No such file or directory")
                                   .c_str());
    }
    EXPECT_TRUE(dir.Entries().empty());
}

// Files for N = 20 take 10,560, 26,400, 49,280, 79,200 and 116,160 bytes for
// n = 1..5: with a limit of 100,000 bytes the fifth file fails part way.
TEST(PositionRun, FailedWriteRemovesThePartialFileAndKeepsTheCompletedOnes) {
    ScratchDir dir;
    {
        FileSizeLimit limit(100000);
        try {
            WritePositionFiles(20, dir.path());
            FAIL() << "the write should have failed";
        } catch (const EPositionFileError& e) {
            EXPECT_STREQ(e.what(),
                         ("Could not write file " + (dir / "Tessaly_20_5.dat").string() + ": File too large").c_str());
        }
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"Tessaly_20_1.dat", "Tessaly_20_2.dat", "Tessaly_20_3.dat",
                                                       "Tessaly_20_4.dat"}));
    for (std::int32_t n = 1; n <= 4; ++n) { ExpectNumberedAsGroups(ReadRecords(dir / PositionFileName(20, n)), 20, n); }
    // With the limit gone, a new run in a fresh place completes.
    ScratchDir again;
    EXPECT_NO_THROW(WritePositionFiles(5, again.path()));
}

TEST(PositionRun, RefusesANumberWhoseSlotsWouldWrapBeforeWritingAnything) {
    for (const std::int32_t N : {215, 100000, std::numeric_limits<std::int32_t>::max()}) {
        ScratchDir dir;
        try {
            WritePositionFiles(N, dir.path());
            FAIL() << "N=" << N << " was not refused";
        } catch (const EWiscombeNumberTooLarge& e) {
            EXPECT_EQ(std::string(e.what()), WiscombeNumberTooLargeMessage(N));
            EXPECT_NE(std::string(e.what()).find(PositionFileName(N, N)), std::string::npos);
        }
        EXPECT_TRUE(dir.Entries().empty()) << "N=" << N;
    }
}

// The 15 files of N = 15 hold 2,912,100 bytes in 718 blocks of 4 KiB; with
// a block map each and the folder's entries they need 734 blocks. On a real
// disk with fewer free, even with room for their bytes, the run is refused
// before anything is written; with that many it writes every file.
TEST(PositionRun, IsRefusedWhenItsBlocksDoNotFitTheDisk) {
    constexpr std::uint64_t kPage = test_support::SmallTmpfs::kPage;
    struct Case {
        const char* name;
        std::uint64_t freePages;
        bool refused;
    };
    const Case cases[] = {
        {"room for the bytes (2,912,256), not the blocks", 711, true},
        {"one block short", 733, true},
        {"exactly enough", 734, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test_support::SmallTmpfs disk(3 * 1024 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << disk.reason();
        disk.LeaveFree(c.freePages * kPage);
        const auto freeSpace = [&] { return gaunt::platform::FreeSpaceOf(disk.path()); };
        if (c.refused) {
            try {
                CheckPositionRun(15, freeSpace);
                FAIL() << "not refused";
            } catch (const ENotEnoughSpace& e) {
                EXPECT_EQ(e.needed(), 734 * kPage);
                EXPECT_EQ(e.available(), c.freePages * kPage);
                EXPECT_EQ(std::string(e.what()),
                          "The position files for the Max. Wiscombe Number 15 need 3006464 "
                          "bytes, but only " +
                              std::to_string(c.freePages * kPage) + " bytes are free! Process aborted!");
            }
            EXPECT_TRUE(disk.Entries().empty());
        } else {
            ASSERT_NO_THROW(CheckPositionRun(15, freeSpace));
            WritePositionFiles(15, disk.path());
            ASSERT_EQ(disk.Entries().size(), 15u);
            for (std::int32_t n = 1; n <= 15; ++n)
                EXPECT_EQ(std::filesystem::file_size(disk.path() / PositionFileName(15, n)),
                          static_cast<std::uintmax_t>(4 * RecordCount(15, n)));
        }
    }
}

TEST(PositionFileWriter, RefusesASingleFileWhoseSlotsWouldWrap) {
    ScratchDir dir;
    EXPECT_THROW(WritePositionFile(215, 215, dir / "big.dat"), EWiscombeNumberTooLarge);
    EXPECT_TRUE(dir.Entries().empty());
}

}  // namespace

// A run killed by SIGKILL leaves the files it completed, each whole, and
// nothing under the name of the file it was writing (or, killed once that
// file has its name, the file whole); the missing files can then be written
// like any others.
TEST(PositionRun, KilledRunLeavesOnlyCompleteFiles) {
    struct Case {
        killtest::KillPoint point;
        std::int32_t filesLeft;
    };
    const Case cases[] = {
        {{killtest::Moment::Created, 5, "the fifth file made, nothing in it"}, 4},
        {{killtest::Moment::Written, 6, "the fifth file half written"}, 4},
        {{killtest::Moment::Publishing, 5, "the fifth file complete, before it gets its name"}, 4},
        {{killtest::Moment::Named, 5, "the fifth file named, its folder not flushed"}, 5},
    };
    for (const auto& [point, filesLeft] : cases) {
        ScratchDir dir;
        ASSERT_TRUE(killtest::RunAndKillAt([&] { WritePositionFiles(20, dir.path()); }, point)) << point.name;
        std::vector<std::string> expected;
        for (std::int32_t n = 1; n <= filesLeft; ++n) expected.push_back(PositionFileName(20, n));
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(dir.Entries(), expected) << point.name;
        for (std::int32_t n = filesLeft + 1; n <= 20; ++n) WritePositionFile(20, n, dir / PositionFileName(20, n));
        for (std::int32_t n = 1; n <= 20; ++n)
            ExpectNumberedAsGroups(ReadRecords(dir / PositionFileName(20, n)), 20, n);
    }
}
