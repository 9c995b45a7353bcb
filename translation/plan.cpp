// The plan: what a translation of orders (N_rows, N_cols) needs beside the
// displacement, made once and shared.
#include <gaunt/translation/translation.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <thread>

#include "checks.h"
#include "plan_parts.h"
#include "stop_poll.h"

namespace gaunt::translation {

namespace detail {

// With s = mu - m. The halves round down: n = 2, nu = 3, s = 2 gives 1 here and 2 in LastQB.
int LastQA(int n, int nu, int s) { return std::min({n, nu, (n + nu - std::abs(s)) / 2}); }
int LastQB(int n, int nu, int s) { return std::min({n, nu, (n + nu + 1 - std::abs(s)) / 2}); }

std::size_t BlockPartCount(int n, int nu) {
    std::size_t count = 0;
    // Only mu >= m is counted, and alpha starts at q = 0 but beta at 1, hence the single + 1. For
    // n = nu = 1 the six pairs take 3 + 2 + 1 + 3 + 2 + 3 = 14 values.
    for (int m = -n; m <= n; ++m)
        for (int mu = std::max(m, -nu); mu <= nu; ++mu)
            count += static_cast<std::size_t>(LastQA(n, nu, mu - m) + 1 + LastQB(n, nu, mu - m));
    return count;
}

namespace {

// The held blocks of `order` in canonical order and the values they take.
std::vector<std::pair<int, int>> HeldBlocks(int order, std::size_t budget, std::vector<std::size_t>* starts,
                                            std::size_t* total) {
    std::vector<std::pair<int, int>> blocks;
    std::size_t values = 0;
    const std::size_t limit = budget / sizeof(long double);
    for (int n = 1; n <= order; ++n)
        for (int nu = n; nu <= order; ++nu) {
            const std::size_t count = BlockPartCount(n, nu);
            // The first block that does not fit ends the walk, even if a later one is smaller, so
            // the held blocks are an unbroken run from the start of the order. A budget of 0 holds
            // none.
            if (values + count > limit) {
                *total = values;
                return blocks;
            }
            blocks.emplace_back(n, nu);
            // The start is the sum of the counts before this block; the caller must have sized the
            // table to (order + 1)^2.
            if (starts != nullptr)
                (*starts)[static_cast<std::size_t>(n) * static_cast<std::size_t>(order + 1) +
                          static_cast<std::size_t>(nu)] = values;
            values += count;
        }
    *total = values;
    return blocks;
}

}  // namespace

// Runs the same walk as MakeHeldParts, so the figure equals the size of its values; the table of
// starts is not included.
std::size_t HeldPartsBytes(int order, std::size_t budget) {
    std::size_t total = 0;
    HeldBlocks(order, budget, nullptr, &total);
    return total * sizeof(long double);
}

HeldParts MakeHeldParts(int order, std::size_t budget, unsigned threads, const std::function<void()>& poll) {
    HeldParts held;
    held.order = order;
    held.blockStart.assign(static_cast<std::size_t>(order + 1) * static_cast<std::size_t>(order + 1),
                           HeldParts::NotHeld);
    std::size_t total = 0;
    const std::vector<std::pair<int, int>> blocks = HeldBlocks(order, budget, &held.blockStart, &total);
    // Full size is set before the threads start: each block then writes only its own range,
    // without a lock, and no pointer into the values moves.
    held.values.resize(total);
    StopSignal halt({});  // only the flag that ends the other threads' work
    const std::thread::id builder = std::this_thread::get_id();
    RunParallel(blocks.size(), ThreadsFor(threads, blocks.size()), halt, [&](std::size_t b) {
        // The caller's poll runs only on the thread that called this function; the others, or all
        // when poll is empty, ask the shared flag.
        if (std::this_thread::get_id() == builder && poll)
            poll();
        else
            halt.Poll();
        thread_local std::vector<long double> alpha, beta;
        const auto [n, nu] = blocks[b];
        correctly_rounded::FamilyWriter families(order);
        long double* out = held.values.data() + held.Start(n, nu);
        // Must visit (m, mu) in the order and number of BlockPartCount, since only the running
        // pointer marks where an element's values lie; one value too many would spill into the
        // next block.
        for (int m = -n; m <= n; ++m)
            for (int mu = std::max(m, -nu); mu <= nu; ++mu) {
                IndexParts(families, m, n, mu, nu, alpha, beta);
                out = std::copy(alpha.begin(), alpha.end(), out);
                out = std::copy(beta.begin(), beta.end(), out);
            }
    });
    return held;
}

}  // namespace detail

// The tables are sized by the larger order so that they serve row and column waves alike. Members
// are initialised in declaration order, so order must stay declared ahead of factorials and
// normalization.
Plan::Parts::Parts(int rowOrder_, int columnOrder_)
    : rowOrder(rowOrder_),
      columnOrder(columnOrder_),
      order(std::max(rowOrder_, columnOrder_)),
      rows(static_cast<std::size_t>(MatrixSize(rowOrder_))),
      columns(static_cast<std::size_t>(MatrixSize(columnOrder_))),
      factorials(order),
      normalization(factorials, order) {}

const detail::HeldParts& Plan::Parts::Held(unsigned threads, const std::function<void()>& poll) const {
    // A stop while they are made leaves them to the next request.
    std::call_once(heldOnce_, [&] {
        // Only the call that makes the parts uses its threads and poll; callers arriving meanwhile
        // wait in call_once without being polled. The budget is read here, so changing it
        // afterwards has no effect.
        held_ = detail::MakeHeldParts(order, partsBudget, threads, poll);
        // Set after the assignment, so HeldMade answers true only once the parts are complete.
        heldMade_.store(true);
    });
    return held_;
}

bool Plan::Parts::HeldMade() const { return heldMade_.load(); }

Plan::Plan(int rowOrder, int columnOrder) {
    // Both orders are checked before Parts derives its table sizes from them.
    detail::CheckOrder(rowOrder);
    detail::CheckOrder(columnOrder);
    parts_ = std::make_shared<Parts>(rowOrder, columnOrder);
}

int Plan::RowOrder() const { return parts_->rowOrder; }
int Plan::ColumnOrder() const { return parts_->columnOrder; }
std::size_t Plan::Rows() const { return parts_->rows; }
std::size_t Plan::Columns() const { return parts_->columns; }

}  // namespace gaunt::translation
