// A table into the caller's memory: the records a file of the set would get,
// taken into the caller's long doubles as they come, in one task of a run so
// that the run's stop requests and progress are those of the set writer.
#include <gaunt/tableset/table_into_memory.h>

#include <stdexcept>
#include <vector>

#include <gaunt/format/extended_record.h>
#include <gaunt/tableset/table_set_errors.h>

#include "parallel_run.h"
#include "request_checks.h"
#include "table_records.h"

namespace gaunt::tableset {
namespace {

class MemorySink final : public kernel::RecordSink {
public:
    explicit MemorySink(std::span<long double> values) : values_(values) {}

    void Write(const unsigned char* bytes, std::size_t count) override {
        const std::size_t records = count / format::kExtendedRecordSize;
        if (count % format::kExtendedRecordSize != 0 || records > values_.size() - written_)
            throw std::logic_error("the table generator gave more records than the table has");
        for (std::size_t i = 0; i < records; ++i)
            format::StoreRecordInSlot(bytes + i * format::kExtendedRecordSize, &values_[written_ + i]);
        written_ += records;
    }
    void Close() override {}
    void Discard() noexcept override {}

private:
    std::span<long double> values_;
    std::size_t written_ = 0;
};

}  // namespace

TableEnd TableIntoMemory(std::int32_t N, std::int32_t n, Arithmetic arithmetic, std::span<long double> values,
                         const RunControl& control) {
    detail::CheckOrders(N, n, arithmetic, detail::OrderUse::CoefficientTables);
    const std::uint64_t records = CoefficientRecordCount(N, n);
    if (values.size() < records) throw MemoryTooSmall(N, n, values.size(), records);

    detail::RunState state(GroupCount(N, n), 1);
    bool complete = false;
    std::vector<detail::Task> tasks(1);
    tasks.front().run = [&](detail::RunState& s, unsigned threads) -> detail::PublishingStep {
        MemorySink sink(values.first(static_cast<std::size_t>(records)));
        complete = arithmetic == Arithmetic::Recursion
                       ? detail::RecursionRecords(N, n, sink, s)
                       : detail::RecordsInChunks(N, n, sink, s, threads, detail::CorrectlyRoundedGroups(N, n));
        if (complete) s.FileDone();
        return {};
    };
    detail::RunTasks(tasks, state, control);
    // A stop request heard after the last record leaves the table whole.
    return complete ? TableEnd::Complete : TableEnd::Stopped;
}

}  // namespace gaunt::tableset
