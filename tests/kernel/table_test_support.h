#pragma once
// Shared helpers of the coefficient-file tests: a scratch folder, a host
// that records what the generator asks of its window, and the file's layout
// derived independently of the generator.
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/kernel/extended_record.h>

using gaunt::kernel::FlagLowered;
using gaunt::kernel::TableRunHost;
using gaunt::kernel::kExtendedRecordSize;
using gaunt::kernel::DecodeExtended;

namespace tabletest {

class ScratchFolder {
public:
    ScratchFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kernel-table-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// Stands in for the window: counts pumps, collects message-box texts, holds
// the two run flags.
struct RecordingHost {
    std::int32_t stopRequest = FlagLowered;
    std::int32_t runAborted = FlagLowered;
    int pumps = 0;
    std::vector<std::string> messages;
    std::function<void(RecordingHost&)> onPump;

    TableRunHost Host() {
        return TableRunHost{[this] {
                                ++pumps;
                                if (onPump) onPump(*this);
                            },
                            [this](const std::string& text) { messages.push_back(text); }, &stopRequest, &runAborted};
    }
};

inline std::vector<unsigned char> ReadBytes(const std::string& fileName) {
    std::ifstream in(fileName, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::vector<long double> ReadRecords(const std::string& fileName) {
    const std::vector<unsigned char> bytes = ReadBytes(fileName);
    std::vector<long double> records;
    for (std::size_t at = 0; at + kExtendedRecordSize <= bytes.size(); at += kExtendedRecordSize)
        records.push_back(DecodeExtended(bytes.data() + at));
    return records;
}

// Q of a group, rounding x/2 with the FPU's ties-to-even, and K truncated.
inline int LastRecordIndex(int m, int n, int mu, int nu) {
    const int x = n + nu - std::abs(m + mu);
    return std::min({n, nu, static_cast<int>(std::nearbyint(x / 2.0))});
}
inline int LastComputedIndex(int m, int n, int mu, int nu) {
    const int x = n + nu - std::abs(m + mu);
    return std::min({n, nu, x / 2});
}

// Calls visit(m, nu, mu, firstRecord, recordCount) for every group in file order.
inline void ForEachGroup(int N, int n, const std::function<void(int, int, int, long, int)>& visit) {
    long record = 0;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) {
                const int count = LastRecordIndex(m, n, mu, nu) + 1;
                visit(m, nu, mu, record, count);
                record += count;
            }
}

inline long RecordCount(int N, int n) {
    long total = 0;
    ForEachGroup(N, n, [&](int, int, int, long, int count) { total += count; });
    return total;
}

inline long FirstRecordOf(int N, int n, int m, int nu, int mu) {
    long first = -1;
    ForEachGroup(N, n, [&](int gm, int gnu, int gmu, long record, int) {
        if (gm == m && gnu == nu && gmu == mu) first = record;
    });
    return first;
}

inline std::string TableName(int N, int n) { return "Vorlane_" + std::to_string(N) + "_" + std::to_string(n) + ".dat"; }

}  // namespace tabletest
