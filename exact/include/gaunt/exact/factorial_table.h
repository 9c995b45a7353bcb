#pragma once
// Exact factorials 0! .. limit! held once, shared read-only by all callers.
#include <vector>

#include <gmpxx.h>

namespace gaunt::exact {

class FactorialTable {
public:
    explicit FactorialTable(int limit);
    const mpz_class& operator()(int k) const { return values_[static_cast<std::size_t>(k)]; }
    int limit() const { return static_cast<int>(values_.size()) - 1; }

    // The table for every index set the exact reference accepts; built on
    // first use (thread-safe static initialisation), never modified after.
    static const FactorialTable& Shared();

private:
    std::vector<mpz_class> values_;
};

}  // namespace gaunt::exact
