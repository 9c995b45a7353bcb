#pragma once
// What several benchmarks share: the groups of a coefficient table in file
// order, and a sink that keeps the generator's records in memory. Scratch
// folders and reference files come from tests/support (ScratchDir,
// WriteReferenceTable).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <vector>

#include <gaunt/kernel/extended_record.h>
#include <gaunt/kernel/record_file.h>

using gaunt::kernel::kExtendedRecordSize;
using gaunt::kernel::RecordSink;

namespace benchsupport {

struct TableEntry {
    int m, n, mu, nu, p;
};

// Every record of the table (N, n): groups (m, nu, mu), then p downward.
inline std::vector<TableEntry> TableEntries(int N, int n) {
    std::vector<TableEntry> entries;
    for (int m = -n; m <= n; ++m)
        for (int nu = 1; nu <= N; ++nu)
            for (int mu = -nu; mu <= nu; ++mu) {
                const int x = n + nu - std::abs(m + mu);
                const int Q = std::min({n, nu, static_cast<int>(std::nearbyint(x / 2.0))});
                for (int q = 0; q <= Q; ++q) entries.push_back({m, n, mu, nu, n + nu - 2 * q});
            }
    return entries;
}

// The generator's records kept in memory as the file would hold them, in a
// buffer of the table's size taken at once (as the modules take theirs), so
// that a table in memory costs the arithmetic and no disk.
class MemorySink final : public RecordSink {
public:
    explicit MemorySink(std::size_t records) { bytes_.reserve(records * kExtendedRecordSize); }
    void Write(const unsigned char* bytes, std::size_t count) override {
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    }
    void Close() override {}
    void Discard() noexcept override {}
    const std::vector<unsigned char>& bytes() const noexcept { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

}  // namespace benchsupport
