// Sharing a set among processes: the shard rule splits every set into
// shards that cover each file exactly once with balanced work, and shards
// written apart, in any order, make the set of one run byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <numeric>

#include "expect_refusal.h"
#include <gaunt/platform/free_space.h>
#include <gaunt/tableset/set_plan.h>
#include "table_files.h"
#include <gaunt/tableset/table_set_errors.h>
#include <gaunt/tableset/verify_tables.h>
#include <gaunt/tableset/write_tables.h>

namespace {

using namespace cli_test;
namespace tableset = gaunt::tableset;
using gaunt::tableset::Arithmetic;
using gaunt::tableset::SetFile;
using gaunt::tableset::Shard;
using gaunt::tableset::ShardFiles;

std::vector<std::string> NamesOf(const std::vector<SetFile>& files) {
    std::vector<std::string> names;
    for (const SetFile& file : files) names.push_back(file.name);
    return names;
}

std::uint64_t WorkOf(int N, const std::vector<SetFile>& files, Arithmetic arithmetic) {
    return std::accumulate(files.begin(), files.end(), std::uint64_t{0}, [&](std::uint64_t sum, const SetFile& file) {
        return sum + tableset::FileWork(N, file, arithmetic);
    });
}

TEST(ShardPlan, HandOutIsLargestFirstWithTiesByName) {
    for (const int N : {1, 7, 20, 214}) {
        const std::vector<SetFile> files = tableset::HandOutOrder(N);
        ASSERT_EQ(files.size(), 2u * N);
        for (std::size_t i = 1; i < files.size(); ++i) {
            const SetFile& a = files[i - 1];
            const SetFile& b = files[i];
            EXPECT_TRUE(a.bytes > b.bytes || (a.bytes == b.bytes && a.name < b.name))
                << N << ": " << a.name << " before " << b.name;
        }
        for (const SetFile& file : files)
            EXPECT_EQ(file.bytes, file.coefficients ? tableset::CoefficientFileBytes(N, file.n)
                                                    : tableset::PositionFileBytes(N, file.n));
    }
}

// Every file in exactly one shard, whatever M (more shards than files
// included), and the shards as even as the rule promises: the heaviest is
// heavier than the lightest by at most its own lightest file, which it took
// while it was the lightest.
TEST(ShardPlan, ShardsCoverTheSetOnceAndBalanceItsWork) {
    for (const auto& [N, arithmetic] :
         {std::pair{3, Arithmetic::Recursion}, std::pair{20, Arithmetic::Recursion},
          std::pair{3, Arithmetic::CorrectlyRounded}, std::pair{30, Arithmetic::CorrectlyRounded},
          std::pair{150, Arithmetic::CorrectlyRounded}}) {
        const std::vector<SetFile> set = tableset::HandOutOrder(N);
        // Every shard of a large N takes the whole plan: a few M suffice there.
        const std::vector<std::int64_t> counts =
            N <= 20 ? std::vector<std::int64_t>{1, 2, 3, 7, 2 * N, 2 * N + 5} : std::vector<std::int64_t>{2, 7, 16};
        for (const std::int64_t M : counts) {
            SCOPED_TRACE("N = " + std::to_string(N) + ", M = " + std::to_string(M) + ", " +
                         std::string(gaunt::format::ArithmeticName(arithmetic)));
            std::map<std::string, int> owners;
            std::uint64_t heaviest = 0, lightest = UINT64_MAX, heaviestSmallestFile = 0;
            for (std::int64_t K = 1; K <= M; ++K) {
                const std::vector<SetFile> shard = ShardFiles(N, {K, M}, arithmetic);
                for (const SetFile& file : shard) ++owners[file.name];
                const std::uint64_t work = WorkOf(N, shard, arithmetic);
                lightest = std::min(lightest, work);
                if (work > heaviest) {
                    heaviest = work;
                    heaviestSmallestFile = tableset::FileWork(N, shard.back(), arithmetic);  // heaviest first
                }
            }
            EXPECT_EQ(owners.size(), set.size());
            for (const auto& [name, count] : owners) EXPECT_EQ(count, 1) << name;
            EXPECT_LE(heaviest - lightest, heaviestSmallestFile);
        }
    }
}

// The rule itself, pinned: shards made by different builds or machines
// must fit together, so the rule can never change unnoticed.
TEST(ShardPlan, TheRuleIsFixed) {
    struct Case {
        Arithmetic arithmetic;
        std::vector<std::vector<std::string>> shards;
    };
    const Case cases[] = {
        {Arithmetic::Recursion,
         {{"Vorlane_4_4.dat"},
          {"Vorlane_4_3.dat", "Tessaly_4_3.dat", "Tessaly_4_2.dat"},
          {"Vorlane_4_2.dat", "Tessaly_4_4.dat", "Vorlane_4_1.dat", "Tessaly_4_1.dat"}}},
        {Arithmetic::CorrectlyRounded,
         {{"Vorlane_4_4.dat"},
          {"Vorlane_4_3.dat", "Tessaly_4_3.dat", "Tessaly_4_1.dat"},
          {"Vorlane_4_2.dat", "Vorlane_4_1.dat", "Tessaly_4_4.dat", "Tessaly_4_2.dat"}}},
    };
    for (const Case& c : cases)
        for (std::int64_t K = 1; K <= 3; ++K)
            EXPECT_EQ(NamesOf(ShardFiles(4, {K, 3}, c.arithmetic)), c.shards[static_cast<std::size_t>(K - 1)])
                << gaunt::format::ArithmeticName(c.arithmetic) << ", shard " << K;
}

TEST(ShardPlan, AShardOutsideOneToMIsRefused) {
    for (const Shard shard : {Shard{0, 2}, Shard{3, 2}, Shard{-1, 3}, Shard{1, 0}, Shard{0, 0}}) {
        const std::string typed = std::to_string(shard.index) + "/" + std::to_string(shard.count);
        // The rule comes as a field of its own: a front end names the shard
        // as it was typed, followed by the rule, without reading what().
        ExpectRefusal<tableset::ShardOutOfRange>(
            [&] { ShardFiles(5, shard, Arithmetic::Recursion); },
            {"shard " + typed + " is out of range", "1 <= K <= M"},
            [&](const tableset::ShardOutOfRange& e) {
                EXPECT_EQ(e.index(), shard.index);
                EXPECT_EQ(e.count(), shard.count);
                EXPECT_EQ(std::string(e.what()), "shard " + typed + " is out of range: " + e.rule());
                EXPECT_TRUE(e.rule().starts_with("shard K of M needs 1 <= K <= M")) << e.rule();
            });
        tableset::WriteRequest request;
        request.N = 5;
        request.shard = shard;
        request.folder = "/nonexistent-folder-of-no-test";
        ExpectRefusal<tableset::ShardOutOfRange>([&] { tableset::WriteTables(request); }, {typed});
    }
}

tableset::WriteRequest Request(int N, Arithmetic arithmetic, const fs::path& folder,
                               std::optional<Shard> shard = std::nullopt) {
    tableset::WriteRequest request;
    request.N = N;
    request.arithmetic = arithmetic;
    request.folder = folder;
    request.shard = shard;
    return request;
}

void ExpectSameSet(const gaunt::cli::ScratchDir& assembled, const gaunt::cli::ScratchDir& whole) {
    EXPECT_EQ(assembled.Entries(), whole.Entries());
    for (const std::string& name : whole.Entries())
        EXPECT_TRUE(ReadFile(assembled.path() / name) == ReadFile(whole.path() / name)) << name;
}

// All M shards, last first, each run on its own into one folder: neither
// the files of the other shards present nor their absence matters to a
// shard, and the folder ends up holding the one-run set.
TEST(ShardedSets, AllShardsInAnyOrderMakeTheSetOfOneRun) {
    const int N = 7;
    for (const Arithmetic arithmetic : {Arithmetic::Recursion, Arithmetic::CorrectlyRounded}) {
        gaunt::cli::ScratchDir whole;
        tableset::WriteTables(Request(N, arithmetic, whole.path()));
        for (const std::int64_t M : {1, 2, 3, 5, 14, 20}) {
            SCOPED_TRACE("M = " + std::to_string(M) +
                         (arithmetic == Arithmetic::Recursion ? "" : ", correctly rounded"));
            gaunt::cli::ScratchDir assembled;
            std::size_t written = 0;
            for (std::int64_t K = M; K >= 1; --K) {
                tableset::RunControl twoThreads;
                twoThreads.threads = 2;
                const tableset::WriteReport report =
                    tableset::WriteTables(Request(N, arithmetic, assembled.path(), Shard{K, M}), twoThreads);
                EXPECT_EQ(report.written.size(), ShardFiles(N, {K, M}, arithmetic).size());
                EXPECT_TRUE(report.skipped.empty());
                written += report.written.size();
            }
            EXPECT_EQ(written, 2u * N);
            ExpectSameSet(assembled, whole);
        }
    }
}

// A shard's checks concern its own files: those present refuse or are
// skipped, and the free space is compared with the shard's bytes alone.
TEST(ShardedSets, AShardsChecksConcernItsOwnFiles) {
    gaunt::cli::ScratchDir dir;
    const Shard first{1, 2};
    tableset::WriteTables(Request(6, Arithmetic::Recursion, dir.path(), first));
    const std::size_t mine = ShardFiles(6, first, Arithmetic::Recursion).size();
    ExpectRefusal<tableset::TableFilesPresent>(
        [&] { tableset::WriteTables(Request(6, Arithmetic::Recursion, dir.path(), first)); },
        {"exist already; nothing was written"},
        [&](const tableset::TableFilesPresent& e) { EXPECT_EQ(e.files().size(), mine); });
    tableset::WriteRequest resume = Request(6, Arithmetic::Recursion, dir.path(), first);
    resume.skipExisting = true;
    const tableset::WriteReport again = tableset::WriteTables(resume);
    EXPECT_EQ(again.skipped.size(), mine);
    EXPECT_TRUE(again.written.empty());

    // A third of N = 214 correctly rounded is still far beyond this disk;
    // the refusal counts the shard's files alone, in whole blocks.
    const Shard third{2, 3};
    std::vector<std::uint64_t> sizes;
    for (const SetFile& file : ShardFiles(214, third, Arithmetic::CorrectlyRounded)) sizes.push_back(file.bytes);
    const std::uint64_t shardBytes =
        gaunt::platform::SpaceOnDisk(sizes, gaunt::platform::FreeSpaceOf(dir.path()).blockSize);
    ExpectRefusal<tableset::NotEnoughSpace>(
        [&] { tableset::WriteTables(Request(214, Arithmetic::CorrectlyRounded, dir.path(), third)); },
        {"the files need " + std::to_string(shardBytes) + " bytes"},
        [&](const tableset::NotEnoughSpace& e) { EXPECT_EQ(e.needed(), shardBytes); });
    EXPECT_EQ(dir.Entries().size(), mine);
}

// A shard's check reads its own files only; the checks of all shards cover
// the set, and a damaged file is found by the shard that holds it.
TEST(ShardedSets, VerifyingAShardChecksItsFilesOnly) {
    const int N = 5;
    const Shard first{1, 2}, second{2, 2};
    gaunt::cli::ScratchDir dir;
    tableset::WriteTables(Request(N, Arithmetic::CorrectlyRounded, dir.path(), first));
    const auto verify = [&](std::optional<Shard> shard) {
        tableset::VerifyRequest request{N, dir.path(), Arithmetic::CorrectlyRounded};
        request.shard = shard;
        return tableset::VerifyTables(request);
    };
    const tableset::VerifyReport own = verify(first);
    EXPECT_EQ(own.DefectCount(), 0u);
    EXPECT_EQ(own.FileCount(), ShardFiles(N, first, Arithmetic::CorrectlyRounded).size());
    // The other shard's files are missing: each one a defect.
    EXPECT_EQ(verify(second).DefectCount(), ShardFiles(N, second, Arithmetic::CorrectlyRounded).size());

    tableset::WriteTables(Request(N, Arithmetic::CorrectlyRounded, dir.path(), second));
    const SetFile damaged = ShardFiles(N, second, Arithmetic::CorrectlyRounded).front();
    std::vector<unsigned char> bytes = ReadFile(dir.path() / damaged.name);
    bytes[bytes.size() / 2] ^= 1;
    fs::remove(dir.path() / damaged.name);
    WriteFile(dir.path() / damaged.name, bytes);
    EXPECT_EQ(verify(first).DefectCount(), 0u);
    const tableset::VerifyReport found = verify(second);
    ASSERT_EQ(found.DefectCount(), 1u);
    const tableset::VerifyReport whole = verify(std::nullopt);
    EXPECT_EQ(whole.FileCount(), 2u * N);
    EXPECT_EQ(whole.DefectCount(), 1u);
}

}  // namespace
