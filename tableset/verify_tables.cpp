#include <gaunt/tableset/verify_tables.h>

#include <algorithm>
#include <optional>

#include <gaunt/format/table_format.h>
#include "file_checks.h"
#include "parallel_run.h"
#include "reference_values.h"
#include "request_checks.h"
#include "set_folder.h"

namespace gaunt::tableset {

std::string IndicesText(const CoefficientIndices& at) { return format::IndicesText(at.m, at.n, at.mu, at.nu, at.p); }

std::size_t VerifyReport::DefectCount() const {
    std::size_t count = 0;
    for (const TableCheck& table : tables) count += table.defects.size();
    return count;
}

std::size_t VerifyReport::FileCount() const {
    std::size_t count = 0;
    for (const TableCheck& table : tables) count += !table.coefficientFile.empty() + !table.positionFile.empty();
    return count;
}

namespace {

// The tables of the request, n = 1 .. N, each with the paths of the files
// to check (empty for those left out); tables with neither are left out.
std::vector<TableCheck> RequestedChecks(const VerifyRequest& request) {
    std::vector<SetFile> inShard;
    if (request.shard) inShard = ShardFiles(request.N, *request.shard, request.arithmetic);
    const auto wanted = [&](const std::string& name) {
        return !request.shard ||
               std::any_of(inShard.begin(), inShard.end(), [&](const SetFile& file) { return file.name == name; });
    };
    std::vector<TableCheck> checks;
    for (std::int32_t n = request.n.value_or(1); n <= request.n.value_or(request.N); ++n) {
        TableCheck check;
        check.n = n;
        const std::string coefficientName = format::CoefficientFileName(request.N, n);
        const std::string positionName = format::PositionFileName(request.N, n);
        if (request.files != FileKinds::PositionFiles && wanted(coefficientName))
            check.coefficientFile = request.folder / coefficientName;
        if (request.files != FileKinds::CoefficientFiles && wanted(positionName))
            check.positionFile = request.folder / positionName;
        if (!check.coefficientFile.empty() || !check.positionFile.empty()) checks.push_back(std::move(check));
    }
    return checks;
}

}  // namespace

void CheckVerifyRequest(const VerifyRequest& request) {
    detail::CheckOrders(request.N, request.n, request.arithmetic, detail::OrderUse::CoefficientTables);
    if (request.shard) CheckShard(*request.shard);
    const detail::SetFolder opened(request.folder);  // refuses as the run would
}

VerifyReport VerifyTables(const VerifyRequest& request, const RunControl& control,
                          const std::function<void(const TableCheck&)>& onTable) {
    const std::int32_t N = request.N;
    CheckVerifyRequest(request);
    // Opened once: every file is read from the folder opened here.
    const detail::SetFolder folder(request.folder);

    const bool recursion = request.arithmetic == Arithmetic::Recursion;
    std::vector<TableCheck> checks = RequestedChecks(request);
    std::vector<char> complete(checks.size(), 0);
    std::int64_t groups = 0;
    // The recursion's references of table n need the families of every
    // table up to n.
    std::int32_t referencesUpTo = 0;
    for (const TableCheck& check : checks) {
        if (check.coefficientFile.empty()) continue;
        groups += GroupCount(N, check.n);
        referencesUpTo = check.n;
    }
    // The recursion's references are computed first, and count as much work
    // again.
    detail::RunState state(recursion ? 2 * groups : groups, static_cast<std::int32_t>(checks.size()));

    std::optional<detail::SetReferences> references;
    if (recursion && referencesUpTo > 0) {
        references.emplace(N);
        std::vector<detail::Task> fills;
        for (std::int32_t n = 1; n <= referencesUpTo; ++n) {
            detail::Task fill;
            fill.weight = CoefficientRecordCount(N, n);
            fill.run = [&, n](detail::RunState& state, unsigned) -> detail::PublishingStep {
                references->Fill(n, state);
                return {};
            };
            fills.push_back(std::move(fill));
        }
        detail::RunTasks(fills, state, control);
    }

    std::vector<detail::Task> tasks;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        const std::int32_t n = checks[i].n;
        detail::Task task;
        task.weight = CoefficientRecordCount(N, n);
        task.run = [&, i, n](detail::RunState& state, unsigned) -> detail::PublishingStep {
            TableCheck& mine = checks[i];
            if (!mine.positionFile.empty()) detail::CheckPositionFile(folder, N, n, mine);
            // The recursion's files are measured against the evaluator's
            // values; correctly rounded files, which come from the
            // evaluator, are held to the independent exact reference.
            const bool done =
                mine.coefficientFile.empty() ||
                (recursion ? detail::CheckRecursionCoefficientFile(folder, N, n, mine, state, references->ValuesOf(n))
                           : detail::CheckCorrectlyRoundedCoefficientFile(folder, N, n, mine, state,
                                                                          detail::IndependentExactValues(N, n)));
            if (done) state.FileDone();
            complete[i] = done;
            return {};
        };
        tasks.push_back(std::move(task));
    }
    const auto finished = [&](std::size_t i) {
        if (complete[i] && onTable) onTable(checks[i]);
    };
    // A stop during the references leaves every check undone.
    if (!state.Stopping()) detail::RunTasks(tasks, state, control, finished);

    VerifyReport report;
    for (std::size_t i = 0; i < checks.size(); ++i) {
        if (complete[i])
            report.tables.push_back(std::move(checks[i]));
        else
            report.stopped = true;
    }
    return report;
}

}  // namespace gaunt::tableset
