// Output files are complete or absent: an ExclusiveFile shows its final name
// only when Close() has put all its bytes on disk, never replaces an entry,
// leaves nothing that blocks a later run however the run ends, and its name
// counts as taken inside this process while it is being written. Every case
// runs both ways a file can be made: without a name (the usual way) and
// under a hidden temporary name (file systems without unnamed files).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gaunt/platform/exclusive_file.h>
#include "exclusive_file_testing.h"
#include "killed_writer.h"
#include "scratch_dir.h"

using gaunt::platform::EInOutError;
using gaunt::platform::FolderFlush;
using gaunt::platform::ExclusiveFile;
using gaunt::platform::FileNameTaken;
using gaunt::platform::FlushFolder;

namespace {

namespace fs = std::filesystem;
using gaunt::platform::exclusive_file_testing::Moment;

// A private folder whose paths come as the strings ExclusiveFile takes.
class ScratchFolder : public gaunt::cli::ScratchDir {
public:
    std::string operator/(const std::string& name) const { return (path() / name).string(); }
};

std::string Content(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool Present(const std::string& file) { return fs::exists(fs::symlink_status(file)); }

// Five blocks of 64 KiB, each filled with its own number.
std::string Payload() {
    std::string bytes;
    for (char block = 1; block <= 5; ++block) bytes.append(1 << 16, block);
    return bytes;
}

void WriteInBlocks(ExclusiveFile& file, const std::string& bytes) {
    for (std::size_t at = 0; at < bytes.size(); at += 1 << 16)
        file.Write(reinterpret_cast<const unsigned char*>(bytes.data()) + at, 1 << 16);
}

void WriteWholeFile(const std::string& path) {
    ExclusiveFile file(path);
    WriteInBlocks(file, Payload());
    file.Close();
}

// Runs every case once without names and once under hidden names.
class ExclusiveFileWays : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { gaunt::platform::exclusive_file_testing::ForceHiddenTemporaryName(GetParam()); }
    void TearDown() override { gaunt::platform::exclusive_file_testing::ForceHiddenTemporaryName(false); }
    bool Hidden() const { return GetParam(); }

    // The folder holds nothing but `expected` and, when the file had a
    // hidden name, at most `hiddenLeftovers` entries of the hidden form.
    void ExpectOnly(const std::vector<std::string>& expected, std::size_t hiddenLeftovers = 0) {
        std::vector<std::string> others;
        std::size_t hidden = 0;
        for (const std::string& name : folder.Entries()) {
            if (std::find(expected.begin(), expected.end(), name) != expected.end()) continue;
            if (Hidden() && name.rfind(".table.dat.", 0) == 0 && name.size() == 17) {
                ++hidden;
                continue;
            }
            others.push_back(name);
        }
        EXPECT_TRUE(others.empty()) << "unexpected entry " << others.front();
        EXPECT_LE(hidden, hiddenLeftovers);
    }

    ScratchFolder folder;
    const std::string path = folder / "table.dat";
};

INSTANTIATE_TEST_SUITE_P(Both, ExclusiveFileWays, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "HiddenName" : "Unnamed"; });

TEST_P(ExclusiveFileWays, FinalNameAppearsOnlyAtCloseWithAllBytes) {
    ExclusiveFile file(path);
    WriteInBlocks(file, Payload());
    EXPECT_FALSE(Present(path)) << "no final name before Close";
    ExpectOnly({}, 1);
    EXPECT_TRUE(FileNameTaken(path)) << "but the name is taken inside this process";

    file.Close();
    EXPECT_EQ(Content(path), Payload());
    ExpectOnly({"table.dat"});
    EXPECT_TRUE(FileNameTaken(path));
}

// Published files get the permissions of a plainly created file (0666
// less the umask), not those of a private temporary file.
TEST_P(ExclusiveFileWays, PublishedFileHasTheUsualPermissions) {
    const mode_t previous = ::umask(022);
    WriteWholeFile(path);
    ::umask(previous);
    struct stat info {};
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_P(ExclusiveFileWays, DiscardLeavesNothingAndFreesTheName) {
    {
        ExclusiveFile file(path);
        WriteInBlocks(file, Payload());
        file.Discard();
        ExpectOnly({});
        EXPECT_FALSE(FileNameTaken(path));
    }
    {
        ExclusiveFile dropped(path);  // never closed: the destructor drops it
        WriteInBlocks(dropped, Payload());
    }
    ExpectOnly({});
    EXPECT_FALSE(FileNameTaken(path));
    WriteWholeFile(path);
    EXPECT_EQ(Content(path), Payload());
}

// A file that someone else puts under the name while this one is written
// is kept; Close reports it and this file is not published.
TEST_P(ExclusiveFileWays, NameTakenMeanwhileIsKeptAndReported) {
    ExclusiveFile file(path);
    WriteInBlocks(file, Payload());
    std::ofstream(path) << "someone else's";
    try {
        file.Close();
        FAIL() << "published over another file";
    } catch (const EInOutError& e) {
        EXPECT_STREQ(e.what(), ("Could not publish file " + path + ": a file of that name already exists").c_str());
    }
    file.Discard();
    EXPECT_EQ(Content(path), "someone else's");
    ExpectOnly({"table.dat"});
}

// After Close, Discard removes the file only while the name still refers to
// it; a file that took its place is someone else's.
TEST_P(ExclusiveFileWays, DiscardAfterCloseRemovesOnlyItsOwnFile) {
    ExclusiveFile own(path);
    WriteInBlocks(own, Payload());
    own.Close();
    own.Discard();
    ExpectOnly({});

    ExclusiveFile replaced(path);
    replaced.Close();
    fs::rename(path, folder / "moved.dat");
    std::ofstream(path) << "someone else's";
    replaced.Discard();
    EXPECT_EQ(Content(path), "someone else's");
    EXPECT_TRUE(Present(folder / "moved.dat"));
}

// Whatever stands under the name is never replaced, and the refusal names
// the file and the reason.
TEST_P(ExclusiveFileWays, ExistingEntriesAndUnusableFoldersAreRefused) {
    std::ofstream(folder / "file.dat") << "earlier";
    fs::create_directory(folder / "folder.dat");
    fs::create_symlink(folder / "nowhere", folder / "dangling.dat");
    struct Case {
        std::string name, reason;
    };
    const Case cases[] = {
        {"file.dat", "File exists"},
        {"folder.dat", "File exists"},
        {"dangling.dat", "File exists"},
        {"missing/table.dat", "No such file or directory"},
        {"file.dat/table.dat", "Not a directory"},
    };
    for (const Case& c : cases) {
        try {
            ExclusiveFile file(folder / c.name);
            ADD_FAILURE() << c.name << " accepted";
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()), "Could not create file " + folder / c.name + ": " + c.reason);
        }
    }
    EXPECT_EQ(Content(folder / "file.dat"), "earlier");
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.dat"));
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"dangling.dat", "file.dat", "folder.dat"}));
}

// While a file is being written its name is taken inside this process,
// however the folder is spelt: a second file of that name is refused and
// the existence test sees it. Folders do not count as taken names.
TEST_P(ExclusiveFileWays, NameInProgressIsTakenUnderEverySpelling) {
    fs::create_directory(folder / "sub");
    const std::string spellings[] = {folder / "sub/table.dat", folder / "sub/./table.dat",
                                     folder / "sub/../sub/table.dat"};
    ExclusiveFile file(spellings[0]);
    for (const std::string& spelling : spellings) {
        EXPECT_TRUE(FileNameTaken(spelling)) << spelling;
        EXPECT_THROW(ExclusiveFile{spelling}, EInOutError) << spelling;
    }
    EXPECT_FALSE(FileNameTaken(folder / "sub/other.dat"));
    EXPECT_FALSE(FileNameTaken(folder / "sub")) << "a folder is not a taken file name";
    file.Discard();
    for (const std::string& spelling : spellings) EXPECT_FALSE(FileNameTaken(spelling)) << spelling;
}

// A writer killed by SIGKILL at any moment leaves either nothing under the
// final name or, once the name is taken, the whole file; nothing blocks the
// next run, which then writes the whole file. (With hidden names the killed
// run's temporary file stays behind: nothing in the folder is removed that
// this run did not create.)
TEST_P(ExclusiveFileWays, KilledWriterLeavesNothingThatBlocks) {
    struct Case {
        killtest::KillPoint point;
        bool named;
    };
    const Case cases[] = {
        {{Moment::Created, 1, "before the first write"}, false},
        {{Moment::Written, 2, "midway"}, false},
        {{Moment::Publishing, 1, "flushed, just before publishing"}, false},
        {{Moment::Named, 1, "named, the folder not flushed yet"}, true},
    };
    for (const auto& [point, named] : cases) {
        ASSERT_TRUE(killtest::RunAndKillAt([&] { WriteWholeFile(path); }, point)) << point.name;
        if (named) {
            EXPECT_EQ(Content(path), Payload()) << point.name << ": whole under its name";
            fs::remove(path);
        } else {
            EXPECT_FALSE(Present(path)) << point.name;
        }
        EXPECT_FALSE(FileNameTaken(path)) << point.name;
        ExpectOnly({}, 1);

        WriteWholeFile(path);
        EXPECT_EQ(Content(path), Payload()) << point.name;
        fs::remove(path);
        for (const std::string& leftover : folder.Entries()) fs::remove(folder / leftover);
    }
}

// A writer of many files may declare each complete as soon as its last byte
// is written, publish it later without flushing the folder, and flush the
// folder once at the end. Nothing may be written after Complete(); a folder
// that cannot be flushed is named in the error.
TEST_P(ExclusiveFileWays, CompletedFilesArePublishedWithOneFolderFlushLater) {
    ExclusiveFile first(path);
    ExclusiveFile second(folder / "other.dat");
    WriteInBlocks(first, Payload());
    WriteInBlocks(second, Payload());
    first.Complete();
    second.Complete();
    try {
        first.Write(reinterpret_cast<const unsigned char*>("x"), 1);
        ADD_FAILURE() << "written after Complete";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()), "Could not write file " + path + ": Bad file descriptor");
    }
    EXPECT_FALSE(Present(path)) << "complete, but not named before Close";

    first.Close(FolderFlush::ByCaller);
    second.Close(FolderFlush::ByCaller);
    EXPECT_NO_THROW(FlushFolder(folder / "."));
    EXPECT_EQ(Content(path), Payload());
    EXPECT_EQ(Content(folder / "other.dat"), Payload());
    ExpectOnly({"other.dat", "table.dat"});

    try {
        FlushFolder(folder / "missing");
        ADD_FAILURE() << "a missing folder was flushed";
    } catch (const EInOutError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Could not flush the folder " + folder / "missing" + ": No such file or directory");
    }
}

// A file started in a folder held open is created, checked and named in
// that folder, even when the folder's path is renamed and a symbolic link
// to another folder takes its place while the file is written; the path
// only names the file in messages. A folder held as O_PATH (one that can be
// written into but not read) takes files too, and its flush is skipped.
TEST_P(ExclusiveFileWays, AFolderHeldOpenKeepsItsFilesWhateverBecomesOfItsPath) {
    const fs::path opened = folder.path() / "set", moved = folder.path() / "moved", other = folder.path() / "other";
    fs::create_directory(opened);
    fs::create_directory(other);
    for (const int mode : {O_RDONLY, O_PATH}) {
        SCOPED_TRACE(mode == O_PATH ? "O_PATH" : "O_RDONLY");
        const int fd = ::open(opened.c_str(), mode | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        {
            ExclusiveFile file(fd, "table.dat", (opened / "table.dat").string());
            WriteInBlocks(file, Payload());
            fs::rename(opened, moved);
            fs::create_directory_symlink(other, opened);
            file.Close();
        }
        EXPECT_EQ(Content((moved / "table.dat").string()), Payload());
        EXPECT_TRUE(fs::is_empty(other)) << "a file went to the folder its path names now";
        EXPECT_NO_THROW(FlushFolder(fd, opened.string()));
        // Taken names are refused in the folder held, not in the one named.
        try {
            ExclusiveFile again(fd, "table.dat", "shown/table.dat");
            ADD_FAILURE() << "an existing file was not refused";
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()), "Could not create file shown/table.dat: File exists");
        }
        EXPECT_THROW(ExclusiveFile(fd, "sub/table.dat", "sub/table.dat"), EInOutError) << "a name, not a path";
        ::close(fd);
        fs::remove(opened);
        fs::remove(moved / "table.dat");
        fs::rename(moved, opened);
    }
}

}  // namespace
