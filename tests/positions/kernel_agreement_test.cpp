// Slot k of Tessaly_<N>_<n>.dat must name record k of the coefficient file
// Vorlane_<N>_<n>.dat that the kernel writes for the same N and n. Checked
// for every 1 <= n <= N <= 20: the counts agree, and the record at each
// group's first and last slot holds the coefficient that the position file
// says it does (zero records included), compared with a single coefficient
// computed on its own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/positions/position_file.h>
#include <gaunt/positions/position_layout.h>
#include "position_test_support.h"

using gaunt::kernel::GauntByRecursion;
using gaunt::kernel::FlagLowered;
using gaunt::kernel::TableRunHost;
using gaunt::kernel::WriteCoefficientFile;

using namespace gaunt::positions;
using gaunt::positions::test::ReadBytes;
using gaunt::positions::test::ReadRecords;
using gaunt::positions::test::ScratchDir;

namespace {

std::vector<long double> ReadCoefficients(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size() % 10, 0u) << path;
    std::vector<long double> values(bytes.size() / 10);
    for (std::size_t k = 0; k < values.size(); ++k) {
        long double value = 0;
        std::memcpy(&value, bytes.data() + 10 * k, 10);  // x87 extended, little-endian
        values[k] = value;
    }
    return values;
}

std::vector<long double> WriteKernelTable(std::int32_t N, std::int32_t n, const ScratchDir& dir) {
    std::int32_t stop = FlagLowered;
    std::int32_t aborted = FlagLowered;
    std::vector<std::string> shown;
    const TableRunHost host{[] {}, [&](const std::string& text) { shown.push_back(text); }, &stop, &aborted};
    const auto path = dir / ("Vorlane_" + std::to_string(N) + "_" + std::to_string(n) + ".dat");
    WriteCoefficientFile(static_cast<std::int8_t>(N), static_cast<std::int8_t>(n), path.string(), host);
    EXPECT_TRUE(shown.empty()) << "kernel reported: " << (shown.empty() ? "" : shown.front());
    EXPECT_EQ(aborted, FlagLowered);
    return ReadCoefficients(path);
}

// The record named by a slot holds a(m, n, mu, nu, n + nu - 2q). The last
// computed record of a group is a closed form, which may differ from the
// recursion by up to 1e-5 relative (the kernel's own acceptance margin);
// `scale`, the magnitude of the group, lets zeros compare sensibly.
void ExpectRecordIsCoefficient(long double record, std::int32_t m, std::int32_t n, std::int32_t mu, std::int32_t nu,
                               std::int32_t q, long double scale, std::int32_t slot) {
    const long double expected = GauntByRecursion(m, n, mu, nu, n + nu - 2 * q);
    EXPECT_LE(std::fabs(record - expected), 1e-5L * std::fabs(expected) + 1e-9L * scale)
        << "slot " << slot << " (m=" << m << " n=" << n << " mu=" << mu << " nu=" << nu << " q=" << q << ") holds "
        << static_cast<double>(record) << ", expected " << static_cast<double>(expected);
}

class KernelAgreement : public ::testing::TestWithParam<std::int32_t> {};

TEST_P(KernelAgreement, SlotsNameTheRecordsOfTheCoefficientFile) {
    const std::int32_t N = GetParam();
    ScratchDir dir;
    WritePositionFiles(N, dir.path());

    for (std::int32_t n = 1; n <= N; ++n) {
        SCOPED_TRACE(::testing::Message() << "N=" << N << " n=" << n);
        const std::vector<std::int32_t> slots = ReadRecords(dir / PositionFileName(N, n));
        const std::vector<long double> records = WriteKernelTable(N, n, dir);
        ASSERT_EQ(static_cast<std::int64_t>(records.size()), SlotCount(N, n));
        ASSERT_EQ(std::count_if(slots.begin(), slots.end(), [](auto v) { return v >= 0; }),
                  static_cast<std::ptrdiff_t>(records.size()));

        std::size_t at = 0;
        for (std::int32_t m = -n; m <= n; ++m)
            for (std::int32_t nu = 1; nu <= N; ++nu)
                for (std::int32_t mu = -nu; mu <= nu; ++mu, at += n + 1) {
                    // The group's slots are a prefix of its n + 1 records.
                    std::int32_t last = 0;
                    while (last + 1 <= n && slots[at + last + 1] >= 0) ++last;
                    const std::int32_t first = slots[at];
                    ASSERT_GE(first, 0);
                    long double scale = 0;
                    for (std::int32_t q = 0; q <= last; ++q) scale = std::max(scale, std::fabs(records[first + q]));
                    if (scale == 0) scale = 1;
                    ExpectRecordIsCoefficient(records[first], m, n, mu, nu, 0, scale, first);
                    ExpectRecordIsCoefficient(records[slots[at + last]], m, n, mu, nu, last, scale, slots[at + last]);
                    if (HasFailure()) return;
                }
    }
}

INSTANTIATE_TEST_SUITE_P(WiscombeNumbers, KernelAgreement, ::testing::Range(1, 21),
                         [](const auto& info) { return std::string("N").append(std::to_string(info.param)); });

}  // namespace
