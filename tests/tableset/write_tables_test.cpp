// Writing table sets: the files are the writers' own bytes on any number of
// threads; a request is refused as a whole before anything is written; a
// stopped or failed run leaves only complete files.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <iostream>
#include <mutex>
#include <thread>

#include "complete_files.h"
#include "exact_tables.h"
#include "exclusive_file_testing.h"
#include "expect_refusal.h"
#include <gaunt/platform/free_space.h>
#include "killed_writer.h"
#include "parallel_run.h"
#include <gaunt/positions/position_layout.h>
#include "small_tmpfs.h"
#include "table_files.h"
#include <gaunt/tableset/table_set_errors.h>
#include <gaunt/tableset/write_tables.h>

namespace {

using namespace cli_test;
using namespace std::chrono_literals;
using gaunt::platform::exclusive_file_testing::Moment;
using gaunt::tableset::Arithmetic;
using gaunt::tableset::FileKinds;
using gaunt::tableset::WriteRequest;
using gaunt::tableset::WriteTables;

class WriteTablesTest : public ::testing::Test {
protected:
    gaunt::cli::ScratchDir dir;
    gaunt::cli::ScratchDir reference;

    WriteRequest Request(int N, std::optional<int> n = std::nullopt, FileKinds files = FileKinds::Both) const {
        WriteRequest request;
        request.N = N;
        request.n = n;
        request.files = files;
        request.folder = dir.path();
        return request;
    }
    // Every entry of the folder is a table file of N, equal to the writers'
    // own file of its name (made once in `reference`).
    void ExpectOnlyCompleteFiles(int N) const { cli_test::ExpectOnlyCompleteFiles(dir.path(), N, reference.path()); }
    std::vector<std::string> Names(const std::vector<fs::path>& files) const {
        std::vector<std::string> names;
        for (const fs::path& file : files) names.push_back(file.filename());
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(WriteTablesTest, TheFilesAreTheWritersOwnBytes) {
    const gaunt::tableset::WriteReport report = WriteTables(Request(4));
    EXPECT_FALSE(report.stopped);
    ASSERT_EQ(report.written.size(), 8u);
    EXPECT_EQ(report.written.front().filename(), "Vorlane_4_1.dat");
    EXPECT_EQ(report.written.back().filename(), "Tessaly_4_4.dat");
    ExpectOnlyCompleteFiles(4);

    // One coefficient file alone, the largest of the recursion's range.
    const gaunt::tableset::WriteReport single = WriteTables(Request(20, 20, FileKinds::CoefficientFiles));
    ASSERT_EQ(single.written.size(), 1u);
    WriteReferenceCoefficients(20, 20, reference.path() / CoefficientName(20, 20));
    EXPECT_EQ(ReadFile(single.written[0]), ReadFile(reference.path() / CoefficientName(20, 20)));
}

TEST_F(WriteTablesTest, ManyThreadsWriteTheSameBytesAsOne) {
    gaunt::cli::ScratchDir one;
    WriteRequest request = Request(9);
    WriteTables(request, {.threads = 3});
    request.folder = one.path();
    WriteTables(request, {.threads = 1});
    for (const auto& entry : fs::directory_iterator(one.path()))
        EXPECT_EQ(ReadFile(entry.path()), ReadFile(dir.path() / entry.path().filename())) << entry.path();
    EXPECT_EQ(dir.Entries().size(), 18u);
}

TEST_F(WriteTablesTest, OrdersOutsideTheirRangeAreRefused) {
    struct Case {
        WriteRequest request;
        std::string message;
    };
    WriteRequest correctlyRounded = Request(215);
    correctlyRounded.arithmetic = Arithmetic::CorrectlyRounded;
    const Case cases[] = {
        {Request(21), "N = 21 is out of range: coefficient tables by the recursion need 1 <= N <= 20"},
        {Request(0), "N = 0 is out of range: coefficient tables by the recursion need 1 <= N <= 20"},
        {Request(4, 5, FileKinds::CoefficientFiles), "n = 5 is out of range: the tables of N = 4 have 1 <= n <= 4"},
        {Request(4, 0, FileKinds::CoefficientFiles), "n = 0 is out of range"},
        {correctlyRounded, "N = 215 is out of range: correctly rounded coefficient tables need 1 <= N <= 214"},
        {Request(215, std::nullopt, FileKinds::PositionFiles),
         "N = 215 is out of range: position files need 1 <= N <= 214"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        ExpectRefusal<gaunt::tableset::OrderOutOfRange>([&] { WriteTables(c.request); }, {c.message});
    }
    EXPECT_TRUE(dir.Entries().empty());
}

TEST_F(WriteTablesTest, ARefusedOrderCarriesWhichOrderItsBoundsAndItsRuleAsData) {
    using Order = gaunt::tableset::OrderOutOfRange::Order;
    struct Case {
        WriteRequest request;
        Order order;
        std::int64_t value, highest;
        std::string rule;
    };
    const Case cases[] = {
        {Request(21), Order::N, 21, 20,
         "coefficient tables by the recursion need 1 <= N <= 20 (beyond, its accuracy test fails)"},
        {Request(4, 5, FileKinds::CoefficientFiles), Order::n, 5, 4, "the tables of N = 4 have 1 <= n <= 4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rule);
        try {
            WriteTables(c.request);
            ADD_FAILURE() << "not refused";
        } catch (const gaunt::tableset::OrderOutOfRange& e) {
            EXPECT_EQ(e.order(), c.order);
            EXPECT_EQ(e.value(), c.value);
            EXPECT_EQ(e.lowest(), 1);
            EXPECT_EQ(e.highest(), c.highest);
            EXPECT_EQ(e.rule(), c.rule);
            EXPECT_EQ(std::string(e.what()),
                      e.name() + " = " + std::to_string(c.value) + " is out of range: " + c.rule);
        }
    }
}

TEST_F(WriteTablesTest, AFolderThatIsNoneIsRefused) {
    WriteFile(dir.path() / "plain", {1});
    struct Case {
        std::string folder;
        std::string message;
    };
    const Case cases[] = {
        // Only the last folder is made: a missing parent is a mistyped path.
        {"absent/deeper", "absent/deeper does not exist"},
        {"plain", "plain is not a folder"},
        {"plain/inside", "inside does not exist (a part of its path is not a folder)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        WriteRequest request = Request(2);
        request.folder = dir.path() / c.folder;
        ExpectRefusal<gaunt::tableset::FolderUnusable>([&] { WriteTables(request); }, {c.message});
    }
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"plain"});
}

// A missing last folder is made, as mkdir would, spelt with or without a
// trailing slash, and the set is written into it.
TEST_F(WriteTablesTest, AMissingLastFolderIsMade) {
    for (const std::string name : {"tables", "slashed/"}) {
        SCOPED_TRACE(name);
        WriteRequest request = Request(2);
        request.folder = dir.path() / name;
        const gaunt::tableset::WriteReport report = WriteTables(request);
        EXPECT_EQ(report.written.size(), 4u);
        cli_test::ExpectOnlyCompleteFiles(request.folder, 2, reference.path());
    }
    EXPECT_EQ(dir.Entries(), (std::vector<std::string>{"slashed", "tables"}));
}

// Without skipping, a present file refuses the whole request; with it,
// present files are left as they are and the missing ones are written.
TEST_F(WriteTablesTest, PresentFilesAreRefusedOrSkipped) {
    WriteReferenceTable(3, 2, dir.path());
    const auto before = ReadFile(dir.path() / CoefficientName(3, 2));
    ExpectRefusal<gaunt::tableset::TableFilesPresent>(
        [&] { WriteTables(Request(3)); },
        {"Vorlane_3_2.dat and Tessaly_3_2.dat in ", "exist already; nothing was written"},
        [](const gaunt::tableset::TableFilesPresent& e) { EXPECT_EQ(e.files().size(), 2u); });
    EXPECT_EQ(dir.Entries().size(), 2u);

    WriteRequest resume = Request(3);
    resume.skipExisting = true;
    const gaunt::tableset::WriteReport report = WriteTables(resume);
    EXPECT_EQ(report.skipped.size(), 2u);
    EXPECT_EQ(report.written.size(), 4u);
    EXPECT_EQ(dir.Entries().size(), 6u);
    EXPECT_EQ(ReadFile(dir.path() / CoefficientName(3, 2)), before);
    ExpectOnlyCompleteFiles(3);

    // Something else under a file's name is never skipped as a file.
    fs::remove(dir.path() / CoefficientName(3, 3));
    fs::create_directory(dir.path() / CoefficientName(3, 3));
    ExpectRefusal<gaunt::tableset::TableFilesPresent>([&] { WriteTables(resume); },
                                                      {"Vorlane_3_3.dat in ", "is not a regular file"});
}

// A resume keeps a file present only when it is of the set the run writes.
// Each case puts one file of another kind under a name of the set; the
// resume refuses before writing anything, naming the file and what it holds.
TEST_F(WriteTablesTest, AResumeNeverKeepsAFileOfAnotherSet) {
    using Holds = gaunt::tableset::PresentFileUnfit::Holds;
    const fs::path coefficients = dir.path() / CoefficientName(3, 2);
    const fs::path positionFile = dir.path() / gaunt::positions::PositionFileName(3, 2);
    struct Case {
        const char* what;
        Arithmetic run;
        std::function<void()> put;
        Holds holds;
        std::string message;
    };
    const Case cases[] = {
        {"a correctly rounded file in a run of the recursion", Arithmetic::Recursion,
         [&] { WriteExactReferenceCoefficients(3, 2, coefficients); }, Holds::CorrectlyRoundedValues,
         "Vorlane_3_2.dat in " + dir.path().string() +
             " holds correctly rounded values; this run writes the window's recursion values; nothing was written"},
        {"a file of the recursion in a correctly rounded run", Arithmetic::CorrectlyRounded,
         [&] { WriteReferenceCoefficients(3, 2, coefficients); }, Holds::RecursionValues,
         "Vorlane_3_2.dat in " + dir.path().string() +
             " holds the window's recursion values; this run writes correctly rounded values; nothing was written"},
        {"a short file", Arithmetic::Recursion,
         [&] {
             WriteFile(coefficients, {1, 2, 3});
         },
         Holds::WrongSize,
         "Vorlane_3_2.dat in " + dir.path().string() +
             " holds 3 bytes, but the coefficient file for N = 3, n = 2 has 1680; nothing was written"},
        {"a sparse file of the right size", Arithmetic::CorrectlyRounded,
         [&] {
             WriteFile(coefficients, {});
             fs::resize_file(coefficients, 1680);
         },
         Holds::Zeros, "holds zeros where a coefficient is never zero (a zeroed or sparse file)"},
        {"a coefficient file of the right size with other values", Arithmetic::Recursion,
         [&] { WriteFile(coefficients, std::vector<unsigned char>(1680, 0x3f)); }, Holds::OtherValues,
         "holds values of neither arithmetic"},
        {"a position file out of the layout", Arithmetic::Recursion,
         [&] {
             gaunt::positions::WritePositionFile(3, 2, positionFile);
             auto bytes = ReadFile(positionFile);
             std::swap_ranges(bytes.begin(), bytes.begin() + 4, bytes.begin() + 4);
             fs::remove(positionFile);
             WriteFile(positionFile, bytes);
         },
         Holds::OtherPositions,
         "Tessaly_3_2.dat in " + dir.path().string() +
             " holds position records not of the layout of N = 3, n = 2 (record 0 holds -1, should hold 0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const std::string& name : dir.Entries()) fs::remove(dir.path() / name);
        c.put();
        const std::vector<std::string> before = dir.Entries();
        WriteRequest resume = Request(3);
        resume.arithmetic = c.run;
        resume.skipExisting = true;
        ExpectRefusal<gaunt::tableset::PresentFileUnfit>([&] { WriteTables(resume); }, {c.message},
                                                         [&](const gaunt::tableset::PresentFileUnfit& e) {
                                                             EXPECT_EQ(e.holds(), c.holds);
                                                             EXPECT_EQ(e.file().filename(), fs::path(before.front()));
                                                         });
        EXPECT_EQ(dir.Entries(), before) << "nothing was written";
    }

    // Several files of the other arithmetic: the first is named, the others
    // counted; the files of the run's own arithmetic are kept.
    for (const std::string& name : dir.Entries()) fs::remove(dir.path() / name);
    for (const int n : {1, 2, 3}) WriteExactReferenceCoefficients(3, n, dir.path() / CoefficientName(3, n));
    WriteRequest resume = Request(3);
    resume.skipExisting = true;
    ExpectRefusal<gaunt::tableset::PresentFileUnfit>(
        [&] { WriteTables(resume); },
        {"Vorlane_3_1.dat in ",
         " holds correctly rounded values; this run writes the window's recursion values; 2 more "
         "files present do not fit either; nothing was written"});
    resume.arithmetic = Arithmetic::CorrectlyRounded;
    EXPECT_EQ(WriteTables(resume).written.size(), 3u) << "the position files";
}

// The folder is opened once: when it is renamed, and a symbolic link to
// another folder takes its path, after the first file of a run has its
// name, every later file still goes into the folder opened first, made
// both ways (unnamed and under a hidden name).
TEST_F(WriteTablesTest, AFolderSwappedDuringARunCannotSplitTheSet) {
    const fs::path opened = dir.path() / "set", moved = dir.path() / "moved", other = dir.path() / "other";
    for (const bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "hidden names" : "unnamed files");
        for (const fs::path& folder : {opened, moved, other}) fs::remove_all(folder);
        fs::create_directory(opened);
        fs::create_directory(other);
        std::once_flag swap;
        gaunt::platform::exclusive_file_testing::ForceHiddenTemporaryName(hidden);
        gaunt::platform::exclusive_file_testing::SetObserver([&](Moment moment, const std::string&) {
            if (moment != Moment::Named) return;
            std::call_once(swap, [&] {
                fs::rename(opened, moved);
                fs::create_directory_symlink(other, opened);
            });
        });
        WriteRequest request = Request(6);
        request.folder = opened;
        gaunt::tableset::RunControl twoThreads;
        twoThreads.threads = 2;
        const gaunt::tableset::WriteReport report = WriteTables(request, twoThreads);
        gaunt::platform::exclusive_file_testing::SetObserver({});
        gaunt::platform::exclusive_file_testing::ForceHiddenTemporaryName(false);

        EXPECT_FALSE(report.stopped);
        EXPECT_TRUE(fs::is_symlink(opened)) << "the folder was swapped during the run";
        EXPECT_TRUE(fs::is_empty(other)) << "files went into the folder the path named later";
        cli_test::ExpectOnlyCompleteFiles(moved, 6, reference.path());
        EXPECT_EQ(std::distance(fs::directory_iterator(moved), fs::directory_iterator()), 12);
    }
}

// N = 214 correctly rounded: tens of terabytes, more than any disk here.
TEST_F(WriteTablesTest, ASetLargerThanTheFreeSpaceIsRefusedBeforeWriting) {
    WriteRequest request = Request(214);
    request.arithmetic = Arithmetic::CorrectlyRounded;
    std::vector<std::uint64_t> sizes;
    for (int n = 1; n <= 214; ++n) {
        sizes.push_back(gaunt::tableset::CoefficientFileBytes(214, n));
        sizes.push_back(gaunt::tableset::PositionFileBytes(214, n));
    }
    const std::uint64_t onDisk =
        gaunt::platform::SpaceOnDisk(sizes, gaunt::platform::FreeSpaceOf(dir.path()).blockSize);
    ExpectRefusal<gaunt::tableset::NotEnoughSpace>([&] { WriteTables(request); },
                                                   {"the files need " + std::to_string(onDisk) + " bytes"},
                                                   [&](const gaunt::tableset::NotEnoughSpace& e) {
                                                       EXPECT_EQ(e.needed(), onDisk);
                                                       EXPECT_LT(e.available(), e.needed());
                                                   });
    EXPECT_TRUE(dir.Entries().empty());
}

// The position files of N = 15 hold 2,912,100 bytes and take 734 blocks of
// 4 KiB on disk (block maps and the folder's entries included): on a disk
// with room for their bytes but fewer blocks free the request is refused
// before anything is written; with 734 free it writes them all.
TEST_F(WriteTablesTest, ASetIsCountedInTheBlocksOfItsDisk) {
    constexpr std::uint64_t kPage = test_support::SmallTmpfs::kPage;
    for (const std::uint64_t freePages : {711u, 733u, 734u}) {
        SCOPED_TRACE(std::to_string(freePages) + " pages free");
        test_support::SmallTmpfs disk(3 * 1024 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << disk.reason();
        disk.LeaveFree(freePages * kPage);
        WriteRequest request = Request(15, std::nullopt, FileKinds::PositionFiles);
        request.folder = disk.path();
        if (freePages < 734) {
            ExpectRefusal<gaunt::tableset::NotEnoughSpace>(
                [&] { WriteTables(request); },
                {"the files need 3006464 bytes (3.01 MB), but " + disk.path().string() + " has only " +
                 std::to_string(freePages * kPage) + " bytes"},
                [&](const gaunt::tableset::NotEnoughSpace& e) {
                    EXPECT_EQ(e.needed(), 734 * kPage);
                    EXPECT_EQ(e.available(), freePages * kPage);
                });
            EXPECT_TRUE(disk.Entries().empty());
        } else {
            EXPECT_EQ(WriteTables(request).written.size(), 15u);
            EXPECT_EQ(disk.Entries().size(), 15u);
        }
    }
}

TEST_F(WriteTablesTest, AStopBeforeTheStartWritesNothing) {
    const gaunt::tableset::WriteReport report = WriteTables(Request(5), {.stopRequested = [] { return true; }});
    EXPECT_TRUE(report.stopped);
    EXPECT_TRUE(report.written.empty());
    EXPECT_TRUE(dir.Entries().empty());
}

// A stop during the run: the files in progress are dropped, those finished
// stay, each of them complete. The stop is asked for once the first file has
// its name; the two workers' first files are under way by then, and every
// later file is held at its start until the run has taken the stop, so that
// the run cannot end before it.
TEST_F(WriteTablesTest, AStopDuringTheRunLeavesOnlyCompleteFiles) {
    std::atomic<bool> stopAsked{false}, stopTaken{false};
    std::atomic<int> created{0};
    gaunt::platform::exclusive_file_testing::SetObserver([&](Moment moment, const std::string&) {
        if (moment == Moment::Named) stopAsked = true;
        if (moment == Moment::Created && ++created > 2)
            while (!stopTaken) std::this_thread::sleep_for(1ms);
    });
    bool told = false;
    gaunt::tableset::RunControl control;
    control.threads = 2;
    control.stopRequested = [&] { return told = stopAsked.load(); };
    // Progress is reported after the stop request has been acted on.
    control.progress = [&](const gaunt::tableset::Progress&) {
        if (told) stopTaken = true;
    };
    const gaunt::tableset::WriteReport report = WriteTables(Request(20), control);
    gaunt::platform::exclusive_file_testing::SetObserver({});

    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(dir.Entries(), Names(report.written)) << "nothing but the files reported written";
    EXPECT_GE(report.written.size(), 1u) << "the file named before the stop stays";
    EXPECT_LE(report.written.size(), 2u) << "a file begun after the stop was written";
    ExpectOnlyCompleteFiles(20);
}

// A stop while files wait for their flush and their name: a file whose
// publishing had begun gets its name, those still waiting are dropped, and
// the report and the last progress count exactly the files under a name.
// The publishing threads are held at their first file until the run has
// taken the stop, so that the worker's finished files pile up meanwhile.
TEST_F(WriteTablesTest, AStopWhilePublishingCountsOnlyTheFilesNamed) {
    std::atomic<bool> stopAsked{false}, stopTaken{false};
    gaunt::platform::exclusive_file_testing::SetObserver([&](Moment moment, const std::string&) {
        if (moment != Moment::Publishing) return;
        stopAsked = true;
        while (!stopTaken) std::this_thread::sleep_for(1ms);
    });
    gaunt::tableset::Progress last;
    bool told = false;
    gaunt::tableset::RunControl control;
    control.threads = 1;
    control.stopRequested = [&] { return told = stopAsked.load(); };
    // Progress is reported after the stop request has been acted on.
    control.progress = [&](const gaunt::tableset::Progress& p) {
        last = p;
        if (told) stopTaken = true;
    };
    const gaunt::tableset::WriteReport report = WriteTables(Request(20), control);
    gaunt::platform::exclusive_file_testing::SetObserver({});

    EXPECT_TRUE(report.stopped);
    EXPECT_EQ(dir.Entries(), Names(report.written)) << "nothing but the files reported written";
    EXPECT_GE(report.written.size(), 1u);
    EXPECT_LE(report.written.size(), gaunt::tableset::detail::PublishingThreads)
        << "files waiting were named after the stop";
    EXPECT_EQ(last.filesDone, static_cast<std::int32_t>(report.written.size()));
    ExpectOnlyCompleteFiles(20);
}

// A position file is stopped within one block of the stop request, not
// written to its end: the largest file comes first, and nothing of it is
// left.
TEST_F(WriteTablesTest, AStopDuringAPositionFileEndsItAtOnce) {
    std::atomic<bool> stopAsked{false}, stopTaken{false};
    int writes = 0;
    gaunt::platform::exclusive_file_testing::SetObserver([&](Moment moment, const std::string&) {
        if (moment != Moment::Written || ++writes != 2) return;
        stopAsked = true;
        while (!stopTaken) std::this_thread::sleep_for(1ms);
    });
    bool told = false;
    gaunt::tableset::RunControl control;
    control.threads = 1;
    control.stopRequested = [&] { return told = stopAsked.load(); };
    control.progress = [&](const gaunt::tableset::Progress&) {
        if (told) stopTaken = true;
    };
    const gaunt::tableset::WriteReport report =
        WriteTables(Request(20, std::nullopt, FileKinds::PositionFiles), control);
    gaunt::platform::exclusive_file_testing::SetObserver({});

    EXPECT_TRUE(report.stopped);
    EXPECT_TRUE(report.written.empty());
    EXPECT_EQ(writes, 2) << "the file in progress was written on after the stop";
    EXPECT_TRUE(dir.Entries().empty());
}

// Killed by SIGKILL while files are computed, flushed and named at once:
// only complete files are left under their names, and a run that skips them
// completes the set.
TEST_F(WriteTablesTest, AKilledRunLeavesOnlyCompleteFilesAndResumes) {
    const killtest::KillPoint points[] = {
        {Moment::Written, 12, "files being written while others wait for their names"},
        {Moment::Publishing, 3, "the third file flushed, before its name"},
        {Moment::Named, 3, "the third file named, the folder not flushed"},
    };
    for (const killtest::KillPoint& point : points) {
        SCOPED_TRACE(point.name);
        for (const std::string& name : dir.Entries()) fs::remove(dir.path() / name);
        gaunt::tableset::RunControl twoThreads;
        twoThreads.threads = 2;
        ASSERT_TRUE(killtest::RunAndKillAt([&] { WriteTables(Request(12), twoThreads); }, point));
        ExpectOnlyCompleteFiles(12);
        if (point.moment == Moment::Named) { EXPECT_FALSE(dir.Entries().empty()) << "the named file stays"; }

        WriteRequest resume = Request(12);
        resume.skipExisting = true;
        WriteTables(resume);
        EXPECT_EQ(dir.Entries().size(), 24u);
        ExpectOnlyCompleteFiles(12);
    }
}

// The operating system's reason reaches the caller, and the file is gone.
// In a child process: writes under a file size limit of 100 kB, with
// SIGXFSZ ignored as the command line does, so that the write fails with
// "File too large". Exits 0 when the failure names the file and the reason
// and nothing is left in the folder.
[[noreturn]] void WriteUnderAFileSizeLimit(const WriteRequest& request) {
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{100000, 100000};
    setrlimit(RLIMIT_FSIZE, &limit);
    try {
        WriteTables(request);
    } catch (const gaunt::tableset::TableFileFailed& e) {
        std::cerr << e.what() << std::endl;
        std::exit(fs::is_empty(request.folder) ? 0 : 1);
    }
    std::exit(2);
}

TEST_F(WriteTablesTest, AWriteFailureNamesTheFileAndTheReason) {
    EXPECT_EXIT(WriteUnderAFileSizeLimit(Request(20, 20, FileKinds::CoefficientFiles)), ::testing::ExitedWithCode(0),
                "Vorlane_20_20.dat: File too large");
}

// Correctly rounded tables beyond the recursion's range, record for record
// the independent exact reference (a long test: some seconds).
TEST(CorrectlyRoundedTables, BeyondTheRecursionEqualTheExactReference) {
    gaunt::cli::ScratchDir dir;
    for (const int n : {2, 30}) {
        WriteRequest request;
        request.N = 30;
        request.n = n;
        request.files = FileKinds::CoefficientFiles;
        request.arithmetic = Arithmetic::CorrectlyRounded;
        request.folder = dir.path();
        const gaunt::tableset::WriteReport report = WriteTables(request);
        ASSERT_EQ(report.written.size(), 1u);
        EXPECT_TRUE(ReadFile(report.written[0]) == ExactReferenceRecords(30, n)) << "n = " << n;
    }
}

TEST(TableSizes, RecordCountsAreTheSlotCountsOfThePositionLayout) {
    for (int N = 1; N <= 30; ++N)
        for (int n = 1; n <= N; ++n)
            ASSERT_EQ(gaunt::tableset::CoefficientRecordCount(N, n),
                      static_cast<std::uint64_t>(gaunt::positions::SlotCount(N, n)))
                << N << " " << n;
    for (const int n : {1, 100, 214})
        EXPECT_EQ(gaunt::tableset::CoefficientRecordCount(214, n),
                  static_cast<std::uint64_t>(gaunt::positions::SlotCount(214, n)));
    EXPECT_EQ(gaunt::tableset::CoefficientFileBytes(20, 20), 1973100u);
    EXPECT_EQ(gaunt::tableset::PositionFileBytes(20, 20), 1515360u);
    EXPECT_EQ(gaunt::tableset::GroupCount(20, 20), 18040);
}

}  // namespace
