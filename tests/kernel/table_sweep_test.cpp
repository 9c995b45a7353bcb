// Every table of the window's range, 1 <= n <= N <= 20, completes: no
// warning, the aborted flag stays lowered, and the file has its full size.
#include <string>

#include <gtest/gtest.h>

#include "table_test_support.h"

using gaunt::kernel::FlagLowered;
using gaunt::kernel::WriteCoefficientFile;

namespace {

using namespace tabletest;

class EveryTableOfWiscombeNumber : public ::testing::TestWithParam<int> {};

TEST_P(EveryTableOfWiscombeNumber, CompletesForEverySplitValue) {
    const int N = GetParam();
    ScratchFolder folder;
    for (int n = 1; n <= N; ++n) {
        const std::string file = folder.File(TableName(N, n));
        RecordingHost host;
        WriteCoefficientFile(static_cast<std::int8_t>(N), static_cast<std::int8_t>(n), file, host.Host());
        EXPECT_TRUE(host.messages.empty()) << TableName(N, n);
        EXPECT_EQ(host.runAborted, FlagLowered) << TableName(N, n);
        EXPECT_EQ(ReadBytes(file).size(), static_cast<std::size_t>(10 * RecordCount(N, n))) << TableName(N, n);
    }
}

INSTANTIATE_TEST_SUITE_P(WiscombeNumbers, EveryTableOfWiscombeNumber, ::testing::Range(1, 21));

}  // namespace
