// The reader stays a header of its own that users copy; its statement of the
// file format must stay the format library's: Q, the counts, the largest
// order, the record size, and where each slot stands.
#include <gtest/gtest.h>

#include <algorithm>

#include <gaunt/format/table_format.h>

#include "gaunt_tables_reader.hpp"
#include "reader_test_support.h"

namespace {

namespace format = gaunt::format;
using namespace readertest;

TEST(ReaderFormatAgreement, BoundsCountsAndLimitsAreTheFormatsForEveryTableUpToTheLargestOrder) {
    ASSERT_EQ(gaunt_tables::TableReader::MaxN, format::MaxTableN);
    ASSERT_EQ(gaunt_tables::kCoefficientRecordSize, format::kCoefficientRecordSize);
    ASSERT_EQ(gaunt_tables::kPositionRecordSize, format::kPositionRecordSize);
    for (int n = 1; n <= format::MaxTableN; ++n)
        for (int nu = 1; nu <= format::MaxTableN; ++nu) {
            ASSERT_EQ(gaunt_tables::PositionRecordCount(nu, n), format::PositionRecordCount(nu, n)) << nu << " " << n;
            // Q rests on n, nu and m + mu alone.
            for (int t = -(n + nu); t <= n + nu; ++t) {
                const int m = std::clamp(t, -n, n);
                ASSERT_EQ(gaunt_tables::detail::GroupBound(m, n, t - m, nu), format::GroupBound(m, n, t - m, nu))
                    << "m " << m << " n " << n << " mu " << t - m << " nu " << nu;
            }
        }
}

TEST(ReaderFormatAgreement, SlotsStandWhereTheFormatPutsThem) {
    ScratchFolder dir;
    const int N = 5;
    for (int n = 1; n <= N; ++n) {
        WriteReferenceTable(N, n, dir.path());
        const gaunt_tables::TableReader reader(N, n, dir / format::CoefficientFileName(N, n),
                                               dir / format::PositionFileName(N, n));
        ASSERT_EQ(static_cast<std::int64_t>(reader.recordCount()), format::CoefficientRecordCount(N, n));
        for (std::int64_t g = 0; g < format::GroupCount(N, n); ++g) {
            const format::Group at = format::GroupAt(N, n, g);
            const std::int64_t Q = format::GroupBound(at.m, n, at.mu, at.nu);
            for (int q = 0; q <= n; ++q) {
                const std::int64_t expected =
                    q <= Q ? format::RecordIndex(N, n, at.m, at.mu, at.nu, n + at.nu - 2 * q) : -1;
                ASSERT_EQ(reader.slot(at.m, at.mu, at.nu, q), expected)
                    << format::IndicesText(at.m, n, at.mu, at.nu, n + at.nu - 2 * q) << " of N " << N;
            }
        }
    }
}

}  // namespace
