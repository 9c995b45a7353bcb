/*
 * Builds each factorial from the one before with a single multiplication, and sizes the shared
 * table from the degree limit.
 */
#include <gaunt/exact/factorial_table.h>

#include <gaunt/exact/exact_gaunt.h>

namespace gaunt::exact {

FactorialTable::FactorialTable(int limit) : values_(static_cast<std::size_t>(limit) + 1) {
    // Seeds the recurrence; limit must be at least 0.
    values_[0] = 1;
    for (int k = 1; k <= limit; ++k)
        mpz_mul_ui(values_[k].get_mpz_t(), values_[k - 1].get_mpz_t(), static_cast<unsigned long>(k));
}

const FactorialTable& FactorialTable::Shared() {
    // The largest argument is (n+nu+p+1)! with p = n+nu.
    static const FactorialTable table(4 * ExactGauntMaxDegree + 1);
    return table;
}

}  // namespace gaunt::exact
