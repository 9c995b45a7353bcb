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
using gaunt::tableset::detail::RunState;

TEST(ChunkedFileWriter, AnyNumberOfThreadsWritesTheRecordsInFileOrder) {
    gaunt::cli::ScratchDir dir;
    const gaunt::tableset::detail::SetFolder folder(dir.path());
    // The expected bytes are computed once and compared with the file of each thread count, so a
    // chunk written out of order shows as a byte difference.
    const int N = 12, n = 9;  // 7,600 records: several chunks of whole groups
    const std::vector<unsigned char> expected = ExactReferenceRecords(N, n);
    for (const unsigned threads : {1u, 2u, 5u}) {
        const std::string name = "threads_" + std::to_string(threads);
        const fs::path file = dir.path() / name;
        // A fresh state per run starts the group count at zero; the last check then shows that the
        // threads together counted each group once.
        RunState state(gaunt::tableset::GroupCount(N, n), 1);
        const gaunt::tableset::detail::FinishedFile finished = gaunt::tableset::detail::WriteCoefficientFileInChunks(
            N, n, folder, name, state, threads, gaunt::tableset::detail::IndependentExactValues(N, n));
        // Asserted because the lines below dereference the result, which is empty after a stopped
        // run.
        ASSERT_TRUE(finished);
        EXPECT_FALSE(fs::exists(file)) << "named only when published";
        finished->Publish();
        EXPECT_EQ(ReadFile(file), expected) << threads << " threads";
        EXPECT_EQ(state.Snapshot().groupsDone, gaunt::tableset::GroupCount(N, n));
    }
}

TEST(ChunkedFileWriter, AStoppedRunLeavesNoFile) {
    gaunt::cli::ScratchDir dir;
    const gaunt::tableset::detail::SetFolder folder(dir.path());
    RunState state(gaunt::tableset::GroupCount(20, 20), 1);
    // Stopped before the call, so the request already stands when the two writing threads would
    // start.
    state.Stop();
    EXPECT_FALSE(gaunt::tableset::detail::WriteCoefficientFileInChunks(
        20, 20, folder, "stopped", state, 2, gaunt::tableset::detail::IndependentExactValues(20, 20)));
    // Looks at the whole folder, not just the name "stopped", so a partial file under another name
    // would fail too.
    EXPECT_TRUE(fs::is_empty(dir.path()));
}

}  // namespace
