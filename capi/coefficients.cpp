// Single coefficients and families, by either arithmetic. Both refuse the
// same indices with the same messages (the evaluator's index check), so that
// a caller can switch arithmetic without meeting new errors.
#include <cstddef>
#include <string>
#include <vector>

#include <gaunt/kernel/Gaunt_recursive.h>
#include <gaunt/format/table_format.h>
#include "arithmetic.h"
#include "call_guard.h"
#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include "extended_values.h"
#include <gaunt/kernel/floating_point_error.h>

namespace gaunt::capi {
namespace {

static_assert(GAUNT_MAX_DEGREE == correctly_rounded::MaxDegree);

// Count of the family: the last q is min(n, nu, (n+nu-|m+mu|)/2), the K of
// the table groups (the tables may add one zero record beyond it).
std::size_t FamilyLength(int m, int n, int mu, int nu) {
    correctly_rounded::CheckIndices(m, n, mu, nu);
    return static_cast<std::size_t>(kernel::BoundsOfGroup(m, n, mu, nu).K) + 1;
}

// The window's value, its arithmetic faults named with the coefficient.
long double ByRecursion(int m, int n, int mu, int nu, int p) {
    try {
        return kernel::GauntByRecursion(m, n, mu, nu, p);
    } catch (const kernel::FloatingPointError& e) {
        throw Refusal(GAUNT_ARITHMETIC_FAULT, format::IndicesText(m, n, mu, nu, p) + " by the recursion: " + e.what());
    }
}

}  // namespace
}  // namespace gaunt::capi

using namespace gaunt::capi;

extern "C" {

int gaunt_coefficient(int m, int n, int mu, int nu, int p, int arithmetic, long double* value) {
    return Guarded([&] {
        RequirePointer(value, "value");
        long double a = 0.0L;
        if (ArithmeticOf(arithmetic) == Arithmetic::CorrectlyRounded) {
            a = gaunt::correctly_rounded::Coefficient(m, n, mu, nu, p);
        } else {
            gaunt::correctly_rounded::CheckIndices(m, n, mu, nu);
            a = ByRecursion(m, n, mu, nu, p);
        }
        StoreValueInSlot(a, value);
    });
}

int gaunt_family_length(int m, int n, int mu, int nu, size_t* length) {
    return Guarded([&] {
        RequirePointer(length, "length");
        *length = FamilyLength(m, n, mu, nu);
    });
}

int gaunt_family(int m, int n, int mu, int nu, int arithmetic, long double* values, size_t capacity, size_t* length) {
    return Guarded([&] {
        RequirePointer(values, "values");
        RequirePointer(length, "length");
        const Arithmetic kind = ArithmeticOf(arithmetic);
        const std::size_t count = FamilyLength(m, n, mu, nu);
        RequireCapacity(capacity, count, "the family");
        if (kind == Arithmetic::CorrectlyRounded) {
            const std::vector<long double> family = gaunt::correctly_rounded::Family(m, n, mu, nu);
            for (std::size_t q = 0; q < count; ++q) StoreValueInSlot(family[q], values + q);
        } else {
            // Each degree as the window computes it alone.
            for (std::size_t q = 0; q < count; ++q)
                StoreValueInSlot(ByRecursion(m, n, mu, nu, n + nu - 2 * static_cast<int>(q)), values + q);
        }
        *length = count;
    });
}

}  // extern "C"
