// The coefficient file's name is part of its format: readers find the table
// of N and n by it, for every N a table may have.
#include <gtest/gtest.h>

#include <gaunt/kernel/coefficient_file_name.h>

using gaunt::kernel::CoefficientFileName;

namespace {

TEST(CoefficientFileName, IsPlainDecimalWithoutSignOrPadding) {
    EXPECT_EQ(CoefficientFileName(1, 1), "Vorlane_1_1.dat");
    EXPECT_EQ(CoefficientFileName(20, 5), "Vorlane_20_5.dat");
    EXPECT_EQ(CoefficientFileName(214, 214), "Vorlane_214_214.dat");
    // Not cut: only the calculator window holds names in 22 characters.
    EXPECT_EQ(CoefficientFileName(1234567, 7654321), "Vorlane_1234567_7654321.dat");
}

}  // namespace
