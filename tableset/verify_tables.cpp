#include <gaunt/tableset/verify_tables.h>

#include <optional>

#include <gaunt/format/table_format.h>
#include "file_checks.h"
#include "parallel_run.h"
#include "reference_values.h"
#include "request_checks.h"

namespace gaunt::tableset {

std::string IndicesText(const CoefficientIndices& at) {
    return format::IndicesText(at.m, at.n, at.mu, at.nu, at.p);
}

std::size_t VerifyReport::DefectCount() const {
    std::size_t count = 0;
    for (const TableCheck& table : tables) count += table.defects.size();
    return count;
}

VerifyReport VerifyTables(const VerifyRequest& request, const RunControl& control,
                          const std::function<void(const TableCheck&)>& onTable) {
    const std::int32_t N = request.N;
    detail::CheckOrders(N, std::nullopt, request.arithmetic, detail::OrderUse::CoefficientTables);
    detail::CheckFolder(request.folder);

    const bool recursion = request.arithmetic == Arithmetic::Recursion;
    std::vector<TableCheck> checks(static_cast<std::size_t>(N));
    std::vector<char> complete(checks.size(), 0);
    std::int64_t groups = 0;
    for (std::int32_t n = 1; n <= N; ++n) groups += GroupCount(N, n);
    // The recursion's references are computed for the whole set first, and
    // count as much work again.
    detail::RunState state(recursion ? 2 * groups : groups, N);

    std::optional<detail::SetReferences> references;
    if (recursion) {
        references.emplace(N);
        std::vector<detail::Task> fills;
        for (std::int32_t n = 1; n <= N; ++n) {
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
    for (std::int32_t n = 1; n <= N; ++n) {
        TableCheck& check = checks[static_cast<std::size_t>(n - 1)];
        check.n = n;
        check.coefficientFile = request.folder / format::CoefficientFileName(N, n);
        check.positionFile = request.folder / format::PositionFileName(N, n);
        detail::Task task;
        task.weight = CoefficientRecordCount(N, n);
        task.run = [&, n](detail::RunState& state, unsigned) -> detail::PublishingStep {
            TableCheck& mine = checks[static_cast<std::size_t>(n - 1)];
            detail::CheckPositionFile(N, n, mine);
            // The recursion's files are measured against the evaluator's
            // values; correctly rounded files, which come from the
            // evaluator, are held to the independent exact reference.
            const bool done =
                recursion ? detail::CheckRecursionCoefficientFile(N, n, mine, state, references->ValuesOf(n))
                          : detail::CheckCorrectlyRoundedCoefficientFile(N, n, mine, state,
                                                                         detail::IndependentExactValues(N, n));
            if (done) state.FileDone();
            complete[static_cast<std::size_t>(n - 1)] = done;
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
