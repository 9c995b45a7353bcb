// The records of one table into a record sink. By the recursion the kernel's
// generator walks the groups itself; correctly rounded values come in chunks
// of groups taken in turn by the threads of the pool, each thread handing its
// chunk to the sink when every chunk before it is there. A thread holds one
// chunk at a time, so memory is bounded by the chunk size times the threads,
// and the records are the same whatever the number of threads.
#include "table_records.h"

#include <algorithm>
#include <condition_variable>
#include <mutex>

#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/kernel/extended_record.h>
#include <gaunt/platform/run_parallel.h>
#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset::detail {

namespace {

// About this many records per chunk: large enough that the hand-over
// between threads costs nothing, small enough that a stop request is
// honoured within milliseconds.
constexpr std::int64_t ChunkRecords = 1 << 15;

// The chunks of one table: chunk k is computed by whichever thread of the
// pool takes it and handed to the sink once chunks 0..k-1 are there. The
// pool hands out chunks in order, so every chunk a thread waits for is being
// computed or has ended; a chunk that ends without its records (a stop, a
// failure) abandons the run, which frees every waiting thread.
class ChunkedRun {
public:
    ChunkedRun(std::int32_t N, std::int32_t n, kernel::RecordSink& sink, RunState& state, const GroupValues& values)
        : groups_(GroupCount(N, n)), sink_(sink), state_(state), values_(values) {
        groupsPerChunk_ = std::max<std::int64_t>(1, ChunkRecords / (std::int64_t{n} + 1));
        chunks_ = (groups_ + groupsPerChunk_ - 1) / groupsPerChunk_;
    }

    std::size_t Chunks() const { return static_cast<std::size_t>(chunks_); }

    void Chunk(std::size_t index) {
        const auto chunk = static_cast<std::int64_t>(index);
        if (state_.Stopping()) return Abandon();
        const std::int64_t first = chunk * groupsPerChunk_;
        const std::int64_t count = std::min(groupsPerChunk_, groups_ - first);
        try {
            std::vector<long double> values;
            values_(first, count, values);
            std::vector<unsigned char> bytes(values.size() * kernel::kExtendedRecordSize);
            for (std::size_t i = 0; i < values.size(); ++i)
                kernel::EncodeExtended(values[i], bytes.data() + i * kernel::kExtendedRecordSize);
            {
                std::unique_lock lock(mutex_);
                turnChanged_.wait(lock, [&] { return written_ == chunk || abandoned_; });
                if (abandoned_) return;
            }
            sink_.Write(bytes.data(), bytes.size());
        } catch (...) {
            Abandon();
            throw;
        }
        GroupTally(state_).Add(count);
        const std::lock_guard lock(mutex_);
        written_ = chunk + 1;
        turnChanged_.notify_all();
    }

    bool Complete() const { return written_ == chunks_; }

private:
    void Abandon() {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
        turnChanged_.notify_all();
    }

    std::int64_t groups_;
    std::int64_t groupsPerChunk_ = 1;
    std::int64_t chunks_ = 0;
    kernel::RecordSink& sink_;
    RunState& state_;
    const GroupValues& values_;

    std::mutex mutex_;
    std::condition_variable turnChanged_;
    std::int64_t written_ = 0;  // chunks in the sink
    bool abandoned_ = false;
};

}  // namespace

GroupValues CorrectlyRoundedGroups(std::int32_t N, std::int32_t n) {
    return [N, n](std::int64_t firstGroup, std::int64_t count, std::vector<long double>& out) {
        correctly_rounded::TableGroups(N, n, firstGroup, count, out);
    };
}

bool RecursionRecords(std::int32_t N, std::int32_t n, kernel::RecordSink& sink, RunState& state) {
    GroupTally tally(state);
    return kernel::GenerateCoefficientRecords(N, n, sink, [&] { return tally.StopBeforeGroup(); }) ==
           kernel::TableRunEnd::Complete;
}

bool RecordsInChunks(std::int32_t N, std::int32_t n, kernel::RecordSink& sink, RunState& state, unsigned threads,
                     const GroupValues& values) {
    ChunkedRun run(N, n, sink, state, values);
    platform::RunParallel(run.Chunks(), threads, [&](std::size_t chunk) { run.Chunk(chunk); });
    return run.Complete();
}

}  // namespace gaunt::tableset::detail
