#include <gaunt/tableset/set_plan.h>

#include <algorithm>

#include <gaunt/format/table_format.h>
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset {

std::vector<SetFile> HandOutOrder(std::int32_t N) {
    std::vector<SetFile> files;
    for (std::int32_t n = 1; n <= N; ++n) {
        files.push_back({n, true, CoefficientFileBytes(N, n), format::CoefficientFileName(N, n)});
        files.push_back({n, false, PositionFileBytes(N, n), format::PositionFileName(N, n)});
    }
    std::sort(files.begin(), files.end(), [](const SetFile& a, const SetFile& b) {
        return a.bytes != b.bytes ? a.bytes > b.bytes : a.name < b.name;
    });
    return files;
}

void CheckShard(const Shard& shard) {
    if (shard.index < 1 || shard.count < 1 || shard.index > shard.count)
        throw ShardOutOfRange(shard.index, shard.count,
                              "shard K of M needs 1 <= K <= M (a set is split into M shards, numbered 1 .. M)");
}

std::vector<SetFile> ShardFiles(std::int32_t N, const Shard& shard, Arithmetic arithmetic) {
    CheckShard(shard);
    struct Weighed {
        SetFile file;
        std::uint64_t work;
    };
    std::vector<Weighed> files;
    for (SetFile& file : HandOutOrder(N)) {
        const std::uint64_t work = FileWork(N, file, arithmetic);
        files.push_back({std::move(file), work});
    }
    std::sort(files.begin(), files.end(), [](const Weighed& a, const Weighed& b) {
        return a.work != b.work ? a.work > b.work : a.file.name < b.file.name;
    });
    // Shards beyond the number of files stay empty (every file is more work
    // than nothing, so each of the first files opens a shard of its own):
    // only that many are tallied, whatever M is.
    const std::size_t tallied = static_cast<std::size_t>(std::min<std::int64_t>(shard.count, std::ssize(files)));
    std::vector<std::uint64_t> load(tallied, 0);
    std::vector<SetFile> mine;
    for (const Weighed& weighed : files) {
        // The first lightest: the lowest number among equally light shards.
        const std::size_t lightest =
            static_cast<std::size_t>(std::min_element(load.begin(), load.end()) - load.begin());
        load[lightest] += weighed.work;
        if (static_cast<std::int64_t>(lightest) + 1 == shard.index) mine.push_back(weighed.file);
    }
    return mine;
}

}  // namespace gaunt::tableset
