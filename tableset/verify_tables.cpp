#include <gaunt/tableset/verify_tables.h>

#include <optional>

#include <gaunt/kernel/coefficient_file_name.h>
#include "file_checks.h"
#include "parallel_run.h"
#include <gaunt/positions/position_layout.h>
#include "reference_values.h"
#include "request_checks.h"
#include "set_folder.h"

namespace gaunt::tableset {

std::string IndicesText(const CoefficientIndices& at) {
    return "a(" + std::to_string(at.m) + "," + std::to_string(at.n) + "," + std::to_string(at.mu) + "," +
           std::to_string(at.nu) + "," + std::to_string(at.p) + ")";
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
    // Opened once: every file is read from the folder opened here.
    const detail::SetFolder folder(request.folder);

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
        check.coefficientFile = request.folder / kernel::CoefficientFileName(N, n);
        check.positionFile = request.folder / positions::PositionFileName(N, n);
        detail::Task task;
        task.weight = CoefficientRecordCount(N, n);
        task.run = [&, n](detail::RunState& state, unsigned) -> detail::PublishingStep {
            TableCheck& mine = checks[static_cast<std::size_t>(n - 1)];
            detail::CheckPositionFile(folder, N, n, mine);
            // The recursion's files are measured against the evaluator's
            // values; correctly rounded files, which come from the
            // evaluator, are held to the independent exact reference.
            const bool done =
                recursion ? detail::CheckRecursionCoefficientFile(folder, N, n, mine, state, references->ValuesOf(n))
                          : detail::CheckCorrectlyRoundedCoefficientFile(folder, N, n, mine, state,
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
