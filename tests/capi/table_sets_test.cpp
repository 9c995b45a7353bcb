// Table sets as a caller holds them: handles that cannot dangle (a set
// closed while other threads read it, copies of a handle closed one by one,
// handles used after their close), and files that are no table files named
// for what they are, all with the statuses and values a caller sees.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gaunt_tables/gaunt_tables.h>
#include "scratch_dir.h"

namespace {

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// One small correctly rounded set for every test of this file.
class TableSetHandles : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new gaunt::cli::ScratchDir;
        ASSERT_EQ(gaunt_write_tables(kN, Folder(), GAUNT_CORRECTLY_ROUNDED, nullptr, nullptr), GAUNT_SUCCESS)
            << gaunt_last_error();
        ASSERT_EQ(gaunt_coefficient(1, kN, -2, kN, 2, GAUNT_CORRECTLY_ROUNDED, &expected_), GAUNT_SUCCESS);
    }
    static void TearDownTestSuite() { delete folder_; }
    static const char* Folder() { return folder_->path().c_str(); }

    static gaunt_table_set* Open() {
        gaunt_table_set* set = nullptr;
        EXPECT_EQ(gaunt_tables_open(Folder(), kN, &set), GAUNT_SUCCESS) << gaunt_last_error();
        return set;
    }

    // A look-up through `set` that must succeed with the known value.
    static void ExpectReads(gaunt_table_set* set, const char* what) {
        long double value = 0.0L;
        EXPECT_EQ(gaunt_tables_lookup(set, 1, kN, -2, kN, 2, &value), GAUNT_SUCCESS)
            << what << ": " << gaunt_last_error();
        EXPECT_EQ(value, expected_) << what;
    }

    // A look-up through a closed handle: refused as such, the value untouched.
    static void ExpectClosed(gaunt_table_set* set, const char* what) {
        long double value = 42.0L;
        EXPECT_EQ(gaunt_tables_lookup(set, 1, kN, -2, kN, 2, &value), GAUNT_INVALID_ARGUMENT) << what;
        EXPECT_TRUE(Contains(gaunt_last_error(), "is not an open table set")) << what << ": " << gaunt_last_error();
        EXPECT_EQ(value, 42.0L) << what;
    }

    static constexpr int kN = 6;
    static inline gaunt::cli::ScratchDir* folder_ = nullptr;
    static inline long double expected_ = 0.0L;
};

// Each copy is a handle of its own: closing one leaves the others reading
// the same files, a handle is dead once closed (also when closed twice), and
// a copy of a closed handle is refused.
TEST_F(TableSetHandles, CopiesOutliveTheCloseOfTheOriginal) {
    gaunt_table_set* original = Open();
    ExpectReads(original, "original before any copy");  // the files of n are then held
    gaunt_table_set* copy = nullptr;
    gaunt_table_set* second = nullptr;
    ASSERT_EQ(gaunt_tables_copy(original, &copy), GAUNT_SUCCESS) << gaunt_last_error();
    ASSERT_EQ(gaunt_tables_copy(copy, &second), GAUNT_SUCCESS) << gaunt_last_error();
    EXPECT_NE(copy, original);
    EXPECT_NE(second, copy);

    gaunt_tables_close(original);
    ExpectClosed(original, "original after its close");
    ExpectReads(copy, "copy after the original's close");
    gaunt_tables_close(original);  // a second close of the same handle does nothing
    ExpectReads(second, "second copy after two closes of the original");

    std::size_t records = 0;
    EXPECT_EQ(gaunt_tables_length(copy, kN, &records), GAUNT_SUCCESS);
    std::vector<long double> values(records);
    EXPECT_EQ(gaunt_tables_records(second, kN, values.data(), records), GAUNT_SUCCESS) << gaunt_last_error();

    gaunt_table_set* late = nullptr;
    EXPECT_EQ(gaunt_tables_copy(original, &late), GAUNT_INVALID_ARGUMENT);
    EXPECT_EQ(late, nullptr);
    gaunt_tables_close(copy);
    gaunt_tables_close(second);
    ExpectClosed(copy, "copy after its close");
    ExpectClosed(second, "second copy after its close");
    EXPECT_EQ(gaunt_tables_records(second, kN, values.data(), records), GAUNT_INVALID_ARGUMENT);
    EXPECT_EQ(gaunt_tables_length(second, kN, &records), GAUNT_INVALID_ARGUMENT);

    // A handle that was never opened is no set either, and a new set never
    // takes over the value of a closed one.
    ExpectClosed(reinterpret_cast<gaunt_table_set*>(&records), "an address that is no handle");
    gaunt_table_set* reopened = Open();
    EXPECT_NE(reopened, original);
    EXPECT_NE(reopened, copy);
    gaunt_tables_close(reopened);
}

// Readers on other threads while the set is closed: every call either
// finishes on the set with the right result or is refused as closed; none
// reaches freed memory (the address sanitizer build checks that), and the
// first look-up of an n may be the one racing with the close.
TEST_F(TableSetHandles, CloseWhileOtherThreadsReadIsSafe) {
    std::size_t records = 0;
    {
        gaunt_table_set* set = Open();
        ASSERT_EQ(gaunt_tables_length(set, kN, &records), GAUNT_SUCCESS);
        gaunt_tables_close(set);
    }
    for (int round = 0; round < 40; ++round) {
        gaunt_table_set* set = Open();
        std::atomic<int> started{0};
        std::vector<std::string> faults(3);
        std::vector<std::thread> readers;
        for (int t = 0; t < 3; ++t)
            readers.emplace_back([&, t] {
                std::vector<long double> values(records);
                long double value = 0.0L;
                bool counted = false;
                for (int n = 1 + round % kN;; n = n % kN + 1) {
                    const int status = t == 2 ? gaunt_tables_records(set, kN, values.data(), records)
                                              : gaunt_tables_lookup(set, 1, kN, -2, kN, 2, &value);
                    if (status != GAUNT_SUCCESS) {
                        if (status != GAUNT_INVALID_ARGUMENT ||
                            !Contains(gaunt_last_error(), "is not an open table set"))
                            faults[t] = std::to_string(status) + ": " + gaunt_last_error();
                        return;
                    }
                    if (t != 2 && value != expected_) faults[t] = "look-up gave a wrong value";
                    // Another n on each pass, so that first readings of a file race with the close.
                    if (t == 1 && gaunt_tables_lookup(set, 0, n, 0, 1, n + 1, &value) != GAUNT_SUCCESS &&
                        !Contains(gaunt_last_error(), "is not an open table set"))
                        faults[t] = gaunt_last_error();
                    if (!counted) started.fetch_add(1), counted = true;
                }
            });
        while (started.load() < (round % 2 == 0 ? 3 : 0)) std::this_thread::yield();
        gaunt_tables_close(set);
        for (std::thread& reader : readers) reader.join();
        for (int t = 0; t < 3; ++t) EXPECT_EQ(faults[t], "") << "round " << round << ", reader " << t;
    }
}

// Threads opening, copying, reading and closing handles all at once, each
// also keeping the handles it closed: the slots of closed handles are taken
// again by the others' opens, and a closed handle must stay refused then
// rather than reach the set that now lives in its slot. Handles are never
// handed out twice.
TEST_F(TableSetHandles, OpenReadAndCloseOnManyThreadsAtOnce) {
    constexpr int kThreads = 4, kRounds = 150;
    std::vector<std::vector<gaunt_table_set*>> closed(kThreads);
    std::vector<std::string> faults(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const auto fault = [&](const std::string& what) {
                if (faults[t].empty()) faults[t] = what + ": " + gaunt_last_error();
            };
            for (int round = 0; round < kRounds && faults[t].empty(); ++round) {
                gaunt_table_set* set = nullptr;
                gaunt_table_set* copy = nullptr;
                long double value = 0.0L;
                if (gaunt_tables_open(Folder(), kN, &set) != GAUNT_SUCCESS) fault("open");
                if (gaunt_tables_copy(set, &copy) != GAUNT_SUCCESS) fault("copy");
                if (gaunt_tables_lookup(set, 1, kN, -2, kN, 2, &value) != GAUNT_SUCCESS || value != expected_)
                    fault("look-up through the handle");
                gaunt_tables_close(round % 2 ? set : copy);
                if (gaunt_tables_lookup(round % 2 ? copy : set, 1, kN, -2, kN, 2, &value) != GAUNT_SUCCESS ||
                    value != expected_)
                    fault("look-up through the other handle");
                gaunt_tables_close(round % 2 ? copy : set);
                closed[t].push_back(set);
                closed[t].push_back(copy);
                // An older closed handle, whose slot another thread may hold now.
                const gaunt_table_set* old = closed[t][static_cast<std::size_t>(round) % closed[t].size()];
                value = 42.0L;
                if (gaunt_tables_lookup(const_cast<gaunt_table_set*>(old), 1, kN, -2, kN, 2, &value) !=
                        GAUNT_INVALID_ARGUMENT ||
                    value != 42.0L)
                    fault("a closed handle was not refused");
            }
        });
    for (std::thread& thread : threads) thread.join();
    std::vector<gaunt_table_set*> all;
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(faults[t], "") << "thread " << t;
        all.insert(all.end(), closed[t].begin(), closed[t].end());
    }
    std::sort(all.begin(), all.end());
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end()) << "a handle was handed out twice";
}

// What stands in a file's place is named for what it is when the set is
// opened; a coefficient file of the right size but zeroed is refused when it
// is read, by look-ups and by whole-file reads alike.
TEST_F(TableSetHandles, FilesThatAreNoTableFilesAreNamed) {
    namespace fs = std::filesystem;
    struct Case {
        const char* file;
        void (*replace)(const fs::path& file);
        const char* reason;
    };
    const Case cases[] = {
        {"Tessaly_6_3.dat", [](const fs::path& f) { ASSERT_EQ(::mkfifo(f.c_str(), 0600), 0); },
         "Tessaly_6_3.dat: is not a regular file but a FIFO"},
        {"Vorlane_6_2.dat", [](const fs::path& f) { fs::create_symlink("/dev/zero", f); },
         "Vorlane_6_2.dat: is not a regular file but a character device"},
        {"Vorlane_6_1.dat", [](const fs::path& f) { fs::create_directory(f); },
         "Vorlane_6_1.dat: is not a regular file but a folder"},
    };
    for (const Case& c : cases) {
        gaunt::cli::ScratchDir copy;
        fs::copy(folder_->path(), copy.path());
        fs::remove(copy.path() / c.file);
        c.replace(copy.path() / c.file);
        gaunt_table_set* set = nullptr;
        EXPECT_EQ(gaunt_tables_open(copy.path().c_str(), kN, &set), GAUNT_IO_ERROR) << c.file;
        EXPECT_TRUE(Contains(gaunt_last_error(), c.reason)) << gaunt_last_error();
        EXPECT_EQ(set, nullptr);
    }

    gaunt::cli::ScratchDir copy;
    fs::copy(folder_->path(), copy.path());
    const fs::path zeroed = copy.path() / "Vorlane_6_4.dat";
    const auto size = fs::file_size(zeroed);
    fs::resize_file(zeroed, 0);
    fs::resize_file(zeroed, size);
    gaunt_table_set* set = nullptr;
    ASSERT_EQ(gaunt_tables_open(copy.path().c_str(), kN, &set), GAUNT_SUCCESS) << gaunt_last_error();
    const std::string reason = "Vorlane_6_4.dat: record 0 (a(-4,4,-1,1,5), the first of its group) is zero";
    long double value = 0.0L;
    EXPECT_EQ(gaunt_tables_lookup(set, 0, 4, 0, 1, 5, &value), GAUNT_IO_ERROR);
    EXPECT_TRUE(Contains(gaunt_last_error(), reason)) << gaunt_last_error();
    std::size_t records = 0;
    ASSERT_EQ(gaunt_tables_length(set, 4, &records), GAUNT_SUCCESS);
    std::vector<long double> values(records);
    EXPECT_EQ(gaunt_tables_records(set, 4, values.data(), records), GAUNT_IO_ERROR);
    EXPECT_TRUE(Contains(gaunt_last_error(), reason)) << gaunt_last_error();
    ExpectReads(set, "the sound files of the same set");
    gaunt_tables_close(set);
}

}  // namespace
