// Every coefficient file for Wiscombe number 20 against the exact reference:
// the record count of the group order, and each record's value.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iomanip>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/exact/exact_gaunt.h>

using gaunt::kernel::FlagLowered;
using gaunt::kernel::TableRunHost;
using gaunt::kernel::WriteCoefficientFile;
using gaunt::exact::ExactGauntGroupRounded;

namespace {

std::string Scientific(long double x) {
    std::ostringstream text;
    text << std::scientific << std::setprecision(2) << x;
    return text.str();
}

constexpr int Wiscombe = 20;
// The recursion with the factorial series stays within these bounds for
// every file of Wiscombe number 20 (largest seen: about 1.5e-10 relative,
// 4e-12 at exact zeros); three times as much leaves room without hiding faults.
constexpr long double MaxRelativeDeviation = 4.5e-10L;
constexpr long double MaxMagnitudeAtZero = 1.2e-11L;

// Last record index of a group: min(n, nu, (n+nu-|m+mu|)/2 rounded half to even).
int LastIndex(int n, int nu, int m, int mu) {
    const int x = n + nu - std::abs(m + mu);
    const int half = x / 2;
    const int rounded = (x % 2 == 0 || half % 2 == 0) ? half : half + 1;
    return std::min({n, nu, rounded});
}

std::vector<long double> ReadRecords(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(bytes.size() % 10, 0u) << "file size is not a whole number of 10-byte records";
    std::vector<long double> records(bytes.size() / 10);
    for (std::size_t i = 0; i < records.size(); ++i) {
        long double value = 0;  // clears the padding beyond the 10 bytes
        std::memcpy(&value, bytes.data() + 10 * i, 10);
        records[i] = value;
    }
    return records;
}

class ScratchDirectory {
public:
    explicit ScratchDirectory(const std::string& tag)
        : path_(std::filesystem::temp_directory_path() / ("exact-tables-" + std::to_string(::getpid()) + "-" + tag)) {
        std::filesystem::create_directories(path_);
    }
    ~ScratchDirectory() { std::filesystem::remove_all(path_); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

class CoefficientFileAccuracy : public ::testing::TestWithParam<int> {};

// "n7": appended rather than concatenated, which GCC 12 misreads as an
// overlapping copy (-Wrestrict) once inlined.
std::string DegreeName(int n) {
    std::string name = "n";
    name += std::to_string(n);
    return name;
}

TEST_P(CoefficientFileAccuracy, EveryRecordMatchesTheExactCoefficient) {
    const int n = GetParam();
    const ScratchDirectory scratch(DegreeName(n));
    const auto file = scratch.path() / ("Vorlane_" + std::to_string(Wiscombe) + "_" + std::to_string(n) + ".dat");

    std::int32_t stopRequest = FlagLowered, runAborted = FlagLowered;
    const TableRunHost host{[] {},
                            [](const std::string& message) { ADD_FAILURE() << "unexpected message: " << message; },
                            &stopRequest, &runAborted};
    WriteCoefficientFile(static_cast<std::int8_t>(Wiscombe), static_cast<std::int8_t>(n), file.string(), host);
    ASSERT_EQ(runAborted, FlagLowered);
    const std::vector<long double> records = ReadRecords(file);

    std::size_t expectedCount = 0;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= Wiscombe; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) expectedCount += LastIndex(n, nu, m, mu) + 1;
    ASSERT_EQ(records.size(), expectedCount);

    long double worstRelative = 0, worstZero = 0;
    std::size_t k = 0;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= Wiscombe; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) {
                const int lastQ = LastIndex(n, nu, m, mu);
                const std::vector<long double> exact = ExactGauntGroupRounded(m, n, mu, nu, lastQ);
                for (int q = 0; q <= lastQ; ++q, ++k) {
                    const long double value = records[k];
                    const int p = n + nu - 2 * q;
                    const auto where = [&] {
                        return "record " + std::to_string(k) + ": a(" + std::to_string(m) + "," + std::to_string(n) +
                               "," + std::to_string(mu) + "," + std::to_string(nu) + "," + std::to_string(p) + ")";
                    };
                    if (exact[q] != 0) {
                        const long double deviation = std::fabs((value - exact[q]) / exact[q]);
                        ASSERT_LE(deviation, MaxRelativeDeviation) << where() << " = " << exact[q];
                        worstRelative = std::max(worstRelative, deviation);
                    } else if (p < std::abs(m + mu)) {
                        // The degree lies below the order: a zero record, not a computed value.
                        ASSERT_EQ(value, 0.0L) << where();
                    } else {
                        ASSERT_LE(std::fabs(value), MaxMagnitudeAtZero) << where();
                        worstZero = std::max(worstZero, std::fabs(value));
                    }
                }
            }
    RecordProperty("worst_relative_deviation", Scientific(worstRelative));
    RecordProperty("worst_magnitude_at_exact_zero", Scientific(worstZero));
}

INSTANTIATE_TEST_SUITE_P(Wiscombe20, CoefficientFileAccuracy, ::testing::Range(1, Wiscombe + 1),
                         [](const ::testing::TestParamInfo<int>& info) { return DegreeName(info.param); });

}  // namespace
