// A coefficient file computed in chunks on several threads is the file of
// one thread, record for record in file order; a stop leaves nothing.
#include <gtest/gtest.h>

#include "exact_tables.h"
#include "file_writers.h"
#include "reference_values.h"
#include "set_folder.h"
#include "table_files.h"

namespace {

using namespace cli_test;
using tableset::detail::RunState;

TEST(ChunkedFileWriter, AnyNumberOfThreadsWritesTheRecordsInFileOrder) {
    gaunt_cli::ScratchDir dir;
    const tableset::detail::SetFolder folder(dir.path());
    const int N = 12, n = 9;  // 7,600 records: several chunks of whole groups
    const std::vector<unsigned char> expected = ExactReferenceRecords(N, n);
    for (const unsigned threads : {1u, 2u, 5u}) {
        const std::string name = "threads_" + std::to_string(threads);
        const fs::path file = dir.path() / name;
        RunState state(tableset::GroupCount(N, n), 1);
        const tableset::detail::FinishedFile finished = tableset::detail::WriteCoefficientFileInChunks(
            N, n, folder, name, state, threads, tableset::detail::IndependentExactValues(N, n));
        ASSERT_TRUE(finished);
        EXPECT_FALSE(fs::exists(file)) << "named only when published";
        finished->Publish();
        EXPECT_EQ(ReadFile(file), expected) << threads << " threads";
        EXPECT_EQ(state.Snapshot().groupsDone, tableset::GroupCount(N, n));
    }
}

TEST(ChunkedFileWriter, AStoppedRunLeavesNoFile) {
    gaunt_cli::ScratchDir dir;
    const tableset::detail::SetFolder folder(dir.path());
    RunState state(tableset::GroupCount(20, 20), 1);
    state.Stop();
    EXPECT_FALSE(tableset::detail::WriteCoefficientFileInChunks(20, 20, folder, "stopped", state, 2,
                                                                tableset::detail::IndependentExactValues(20, 20)));
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
