// How a table run ends when it cannot or must not complete: a file that
// exists already is left alone; a stop request, a failure or a kill leaves
// no file behind (the file gets its name only when it is complete) and
// raises the aborted flag.
#include <cfenv>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <gaunt/kernel/coefficient_table.h>
#include "killed_writer.h"
#include "small_tmpfs.h"
#include "fault_arithmetic.h"
#include "table_test_support.h"

using gaunt::kernel::FlagLowered;
using gaunt::kernel::FlagRaised;
using gaunt::kernel::WriteCoefficientFile;
using gaunt::kernel::FactorialEvaluation;
using gaunt::kernel::TableRunOptions;
using gaunt::kernel::GenerateCoefficientRecords;
using gaunt::kernel::FloatingPointError;
using gaunt::kernel::RecordSink;
using gaunt::kernel::CreateExclusiveFile;
using gaunt::platform::EInOutError;

namespace {

using namespace tabletest;
namespace fs = std::filesystem;

const std::string kFileExistsText = "File already exists! \n\r\n\rWe will not do the same work again! \n\r";
const std::string kWarningText =
    "WARNING! \n\r\n\rBackward Recursion for Gaunt Coefficients failed (eps>10e-5)! \n\rProcess aborted! \n\r";

// Passes bytes through to the real file until a chosen write, or the close,
// reports an I/O error. The file itself has no name until it is complete,
// so the sink counts what reached it.
class FaultySink : public RecordSink {
public:
    FaultySink(std::unique_ptr<RecordSink> file, std::string name, int failingWrite, bool failClose)
        : file_(std::move(file)), name_(std::move(name)), failingWrite_(failingWrite), failClose_(failClose) {}

    void Write(const unsigned char* bytes, std::size_t count) override {
        if (++writes_ == failingWrite_) throw EInOutError("Writing '" + name_ + "' failed: no space left on device");
        file_->Write(bytes, count);
        bytesBeforeFault += count;
    }
    void Close() override {
        file_->Close();
        if (failClose_) throw EInOutError("Closing '" + name_ + "' failed: input/output error");
    }
    void Discard() noexcept override { file_->Discard(); }

    inline static std::uintmax_t bytesBeforeFault = 0;

private:
    std::unique_ptr<RecordSink> file_;
    std::string name_;
    int failingWrite_;
    bool failClose_;
    int writes_ = 0;
};

class TableRunEnding : public ::testing::Test {
protected:
    void Run(int N, int n, const TableRunOptions& options = {}) {
        WriteCoefficientFile(static_cast<std::int8_t>(N), static_cast<std::int8_t>(n), file, host.Host(), options);
    }
    void ExpectAbortedWithoutFile(const std::vector<std::string>& messages) {
        EXPECT_EQ(host.messages, messages);
        EXPECT_EQ(host.runAborted, FlagRaised);
        EXPECT_FALSE(fs::exists(fs::symlink_status(file))) << file;
    }

    ScratchFolder folder;
    std::string file = folder.File("Vorlane_20_20.dat");
    RecordingHost host;
};

TEST_F(TableRunEnding, ExistingFileIsRefusedAndLeftAsItWas) {
    const std::string content = "an earlier table\n";
    std::ofstream(file, std::ios::binary) << content;
    Run(20, 20);
    EXPECT_EQ(host.messages, std::vector<std::string>{kFileExistsText});
    EXPECT_EQ(host.runAborted, FlagLowered) << "the window shows Finished";
    EXPECT_EQ(host.pumps, 0);
    const std::vector<unsigned char> bytes = ReadBytes(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), content);
}

TEST_F(TableRunEnding, StopRequestTakesEffectAtTheNextGroupAndRemovesTheFile) {
    for (const int stopAtPump : {1, 2, 40, 1500}) {
        host = RecordingHost{};
        host.onPump = [stopAtPump](RecordingHost& h) {
            if (h.pumps == stopAtPump) h.stopRequest = FlagRaised;
        };
        Run(20, 20);
        EXPECT_EQ(host.pumps, stopAtPump) << "no group is computed after the stop";
        ExpectAbortedWithoutFile({});
    }
}

TEST_F(TableRunEnding, FileThatCannotBeCreatedGivesTheWarning) {
    // A directory under the file's name is not an existing file; creating the
    // file fails, and the directory and its contents stay as they are.
    fs::create_directory(file);
    std::ofstream(fs::path(file) / "inside") << "x";
    Run(2, 2);
    EXPECT_EQ(host.messages, std::vector<std::string>{kWarningText});
    EXPECT_EQ(host.runAborted, FlagRaised);
    EXPECT_TRUE(fs::is_directory(file));
    EXPECT_TRUE(fs::exists(fs::path(file) / "inside"));
    EXPECT_EQ(host.pumps, 0);

    // A folder that does not exist.
    host = RecordingHost{};
    file = folder.File("missing/Vorlane_2_2.dat");
    Run(2, 2);
    ExpectAbortedWithoutFile({kWarningText});
    EXPECT_FALSE(fs::exists(folder.File("missing")));
}

TEST_F(TableRunEnding, WriteOrCloseFailureGivesTheWarningAndRemovesThePartialFile) {
    struct Case {
        int failingWrite;
        bool failClose;
    };
    for (const Case c : {Case{1, false}, Case{3, false}, Case{0, true}}) {
        host = RecordingHost{};
        FaultySink::bytesBeforeFault = 0;
        TableRunOptions options;
        options.openSink = [&](const std::string& name) {
            return std::make_unique<FaultySink>(CreateExclusiveFile(name), name, c.failingWrite, c.failClose);
        };
        Run(20, 20, options);
        ExpectAbortedWithoutFile({kWarningText});
        if (c.failingWrite == 3) {
            EXPECT_GT(FaultySink::bytesBeforeFault, 0u) << "the fault came midway";
            EXPECT_LT(host.pumps, 18040);
        }
    }
}

// Vorlane_20_20.dat holds 1,973,100 bytes in 482 blocks of 4 KiB; with its
// block map and the folder's entry it needs 484. With fewer free, even with
// room for its bytes, the run is refused before the file is created: the
// message names both figures and the window shows "Aborted".
TEST(TableRunSpace, AFileWhoseBlocksDoNotFitIsRefusedBeforeItIsCreated) {
    constexpr std::uint64_t kPage = test_support::SmallTmpfs::kPage;
    for (const std::uint64_t freePages : {482u, 483u, 484u}) {
        SCOPED_TRACE(std::to_string(freePages) + " pages free");
        test_support::SmallTmpfs disk(3 * 1024 * 1024);
        if (!disk.mounted()) GTEST_SKIP() << disk.reason();
        disk.LeaveFree(freePages * kPage);
        const std::string file = (disk.path() / "Vorlane_20_20.dat").string();
        RecordingHost host;
        WriteCoefficientFile(20, 20, file, host.Host());
        if (freePages < 484) {
            EXPECT_EQ(host.messages, std::vector<std::string>{"The file " + file + " needs 1982464 bytes, but only " +
                                                              std::to_string(freePages * kPage) +
                                                              " bytes are free! Process aborted!"});
            EXPECT_EQ(host.runAborted, FlagRaised);
            EXPECT_EQ(host.pumps, 0) << "nothing computed";
            EXPECT_TRUE(disk.Entries().empty());
        } else {
            EXPECT_TRUE(host.messages.empty());
            EXPECT_EQ(host.runAborted, FlagLowered);
            EXPECT_EQ(fs::file_size(file), 1973100u);
        }
    }
}

TEST_F(TableRunEnding, ExceptionFromTheMessagePumpGivesTheWarning) {
    host.onPump = [](RecordingHost& h) {
        if (h.pumps == 100) throw std::runtime_error("handler failed");
    };
    Run(20, 20);
    ExpectAbortedWithoutFile({kWarningText});
}

TEST_F(TableRunEnding, FailedAccuracyTestGivesTheWarning) {
    // Beyond the working range the recursion loses accuracy: the first groups
    // of N = n = 22 pass, a later one misses the margin of 1e-5 (though not
    // 1e-4, which the warning's wording "eps>10e-5" might suggest).
    file = folder.File("Vorlane_22_22.dat");
    Run(22, 22);
    ExpectAbortedWithoutFile({kWarningText});
    EXPECT_GT(host.pumps, 1);
}

// The file gets its name only when complete, but a run nested inside the
// first one's message pump (a second Start in the window) must still find
// it: it is refused with the file-exists message and changes nothing.
TEST_F(TableRunEnding, FileInProgressCountsAsExistingForANestedRun) {
    RecordingHost nested;
    bool visibleDuringRun = false;
    host.onPump = [&](RecordingHost& h) {
        if (fs::exists(fs::symlink_status(file))) visibleDuringRun = true;
        if (h.pumps == 5) WriteCoefficientFile(20, 20, file, nested.Host());
    };
    Run(20, 20);
    EXPECT_FALSE(visibleDuringRun) << "no final name before the run is complete";
    EXPECT_EQ(nested.messages, std::vector<std::string>{kFileExistsText});
    EXPECT_EQ(nested.runAborted, FlagLowered);
    EXPECT_EQ(nested.pumps, 0);
    EXPECT_EQ(host.runAborted, FlagLowered);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(fs::file_size(file), 1973100u);
}

TEST_F(TableRunEnding, FaultInsideAGroupGivesTheWarningAndRemovesTheFile) {
    // The first group, one midway and the last of the 18,040 groups of
    // N = n = 20; the fault raised in either unit, as the group's arithmetic
    // would raise it.
    using faulttest::Unit;
    using Kind = FloatingPointError::Kind;
    struct Case {
        int group;
        Kind kind;
        Unit unit;
    };
    for (const Case c : {Case{1, Kind::InvalidOperation, Unit::X87}, Case{9000, Kind::DivisionByZero, Unit::Sse},
                         Case{18040, Kind::Overflow, Unit::X87}}) {
        SCOPED_TRACE("group " + std::to_string(c.group));
        host = RecordingHost{};
        int group = 0;
        TableRunOptions options;
        options.insideGroup = [&](std::int32_t, std::int32_t, std::int32_t) {
            if (++group == c.group) faulttest::RaiseByArithmetic(c.kind, c.unit);
        };
        Run(20, 20, options);
        ExpectAbortedWithoutFile({kWarningText});
        EXPECT_EQ(host.pumps, c.group) << "the run ends with the group that met the fault";
        std::feclearexcept(FE_ALL_EXCEPT);
    }
}

TEST(CoefficientRecords, HeadlessCallersLearnTheFaultKind) {
    using faulttest::Unit;
    using Kind = FloatingPointError::Kind;
    for (const Kind kind : {Kind::InvalidOperation, Kind::DivisionByZero, Kind::Overflow}) {
        for (const Unit unit : {Unit::X87, Unit::Sse}) {
            SCOPED_TRACE(faulttest::UnitName(unit));
            class Discarding : public RecordSink {
            public:
                void Write(const unsigned char*, std::size_t) override {}
                void Close() override {}
                void Discard() noexcept override {}
            } sink;
            const auto raiseInGroupSeven = [&, group = 0](std::int32_t, std::int32_t, std::int32_t) mutable {
                if (++group == 7) faulttest::RaiseByArithmetic(kind, unit);
            };
            try {
                GenerateCoefficientRecords(5, 3, sink, {}, FactorialEvaluation::OncePerRun, raiseInGroupSeven);
                ADD_FAILURE() << "the run completed";
            } catch (const FloatingPointError& e) { EXPECT_EQ(e.kind(), kind); }
            std::feclearexcept(FE_ALL_EXCEPT);
        }
    }
}

TEST_F(TableRunEnding, FlagsRaisedByTheWindowBetweenGroupsAreNoFaultsOfTheRun) {
    // The window's handlers run in the pump between two groups; a fault flag
    // they leave raised neither fails the run nor changes its bytes, and it
    // is still raised when the run has ended.
    std::feclearexcept(FE_ALL_EXCEPT);
    host.onPump = [](RecordingHost& h) {
        if (h.pumps == 100)
            faulttest::RaiseByArithmetic(FloatingPointError::Kind::DivisionByZero, faulttest::Unit::X87);
        if (h.pumps == 200) faulttest::RaiseByArithmetic(FloatingPointError::Kind::Overflow, faulttest::Unit::Sse);
    };
    file = folder.File("Vorlane_9_4.dat");
    Run(9, 4);
    EXPECT_TRUE(host.messages.empty());
    EXPECT_EQ(host.runAborted, FlagLowered);
    EXPECT_EQ(std::fetestexcept(FE_DIVBYZERO | FE_OVERFLOW | FE_INVALID), FE_DIVBYZERO | FE_OVERFLOW);
    std::feclearexcept(FE_ALL_EXCEPT);

    const std::string reference = folder.File("reference.dat");
    RecordingHost quiet;
    WriteCoefficientFile(9, 4, reference, quiet.Host());
    EXPECT_EQ(ReadBytes(file), ReadBytes(reference));
}

// A file that someone else puts under the name while the run computes is
// kept: the run cannot publish its own and takes the failure path.
TEST_F(TableRunEnding, FileAppearingDuringTheRunIsKeptAndTheRunFails) {
    host.onPump = [this](RecordingHost& h) {
        if (h.pumps == 100) std::ofstream(file) << "someone else's";
    };
    Run(20, 20);
    EXPECT_EQ(host.messages, std::vector<std::string>{kWarningText});
    EXPECT_EQ(host.runAborted, FlagRaised);
    const std::vector<unsigned char> bytes = ReadBytes(file);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "someone else's");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
}

// A run killed by SIGKILL leaves no file under the table's name, and the
// next run writes the same complete file as an undisturbed one.
TEST_F(TableRunEnding, KilledRunLeavesNoFileAndTheNextRunCompletes) {
    ScratchFolder elsewhere;
    RecordingHost reference;
    WriteCoefficientFile(20, 20, elsewhere.File("reference.dat"), reference.Host());
    const std::vector<unsigned char> expected = ReadBytes(elsewhere.File("reference.dat"));
    ASSERT_EQ(expected.size(), 1973100u);

    const killtest::KillPoint points[] = {
        {killtest::Moment::Created, 1, "before the first record"},
        {killtest::Moment::Written, 10, "midway"},
        {killtest::Moment::Publishing, 1, "complete, just before it gets its name"},
    };
    for (const killtest::KillPoint& point : points) {
        ASSERT_TRUE(killtest::RunAndKillAt([this] { Run(20, 20); }, point)) << point.name;
        EXPECT_TRUE(fs::is_empty(folder.path())) << point.name;

        host = RecordingHost{};
        Run(20, 20);
        EXPECT_TRUE(host.messages.empty()) << point.name;
        EXPECT_EQ(ReadBytes(file), expected) << point.name;
        fs::remove(file);
    }
}

}  // namespace
