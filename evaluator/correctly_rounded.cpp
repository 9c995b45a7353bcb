// The public entry points: index checks, single coefficients, families and
// the coefficient tables in file order.
#include <gaunt/evaluator/correctly_rounded.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include <gaunt/format/table_format.h>

#include "family_evaluator.h"

namespace gaunt::correctly_rounded {

namespace {

std::string Name(long long m, long long n, long long mu, long long nu) {
    return "Gaunt coefficient a(" + std::to_string(m) + "," + std::to_string(n) + "," + std::to_string(mu) + "," +
           std::to_string(nu) + ",p)";
}

// The two last q of a group (m, nu, mu) of degrees n, nu, both from
// x = n + nu - |m + mu|, which rests on the summed order t = m + mu alone:
// the family's, min(n, nu, x/2) truncating, and the table's Q = min(n, nu, R),
// R = x/2 rounded to nearest with ties to even (the file format's group
// bound). Where R rounds up, Q may
// exceed the family's last q by one; that record is the exact zero.
struct LastQs {
    int family, table;
};
LastQs LastQsOf(int n, int nu, int t) {
    const int x = n + nu - std::abs(t);
    const int half = x / 2;
    return {std::min({n, nu, half}), static_cast<int>(format::GroupBound(0, n, t, nu))};
}

void CheckTable(int N, int n) {
    if (N > MaxTableN)
        throw DegreeTooLarge("coefficient table N = " + std::to_string(N) + ", n = " + std::to_string(n) +
                             ": N is above the largest table order " + std::to_string(MaxTableN) +
                             " (whose slot numbers still fit 32 bits)");
    if (n < 1 || n > N)
        throw std::invalid_argument("coefficient table N = " + std::to_string(N) + ", n = " + std::to_string(n) +
                                    ": the split value n must lie in 1..N");
}

}  // namespace

void CheckIndices(int mInt, int nInt, int muInt, int nuInt) {
    // Wide arithmetic: |INT_MIN| is no int.
    const long long m = mInt, n = nInt, mu = muInt, nu = nuInt;
    if (n < 0 || nu < 0)
        throw InvalidIndices(Name(m, n, mu, nu) + ": degree " +
                             (n < 0 ? "n = " + std::to_string(n) : "nu = " + std::to_string(nu)) +
                             " is negative; no Legendre function has it");
    if (std::llabs(m) > n)
        throw InvalidIndices(Name(m, n, mu, nu) + ": order m = " + std::to_string(m) + " exceeds the degree n = " +
                             std::to_string(n) + " in modulus; no Legendre function has it");
    if (std::llabs(mu) > nu)
        throw InvalidIndices(Name(m, n, mu, nu) + ": order mu = " + std::to_string(mu) + " exceeds the degree nu = " +
                             std::to_string(nu) + " in modulus; no Legendre function has it");
    if (n > MaxDegree || nu > MaxDegree)
        throw DegreeTooLarge(Name(m, n, mu, nu) + ": degree " +
                             (n > MaxDegree ? "n = " + std::to_string(n) : "nu = " + std::to_string(nu)) +
                             " is above the largest supported degree " + std::to_string(MaxDegree));
}

long double Coefficient(int m, int n, int mu, int nu, int p) {
    CheckIndices(m, n, mu, nu);
    const long long d = static_cast<long long>(n) + nu - p;
    if (d < 0 || d % 2 != 0) return 0.0L;
    const long long q = d / 2;
    if (q > LastQsOf(n, nu, m + mu).family) return 0.0L;
    detail::FamilyEvaluator evaluator(std::max(n, nu));
    return evaluator.Value(m, n, mu, nu, static_cast<int>(q));
}

std::vector<long double> Family(int m, int n, int mu, int nu) {
    CheckIndices(m, n, mu, nu);
    std::vector<long double> values;
    const int last = LastQsOf(n, nu, m + mu).family;
    values.reserve(static_cast<std::size_t>(last) + 1);
    detail::FamilyEvaluator evaluator(std::max(n, nu));
    evaluator.Append(m, n, mu, nu, last, values);
    return values;
}

std::int64_t TableGroupCount(int N, int n) {
    CheckTable(N, n);
    return format::GroupCount(N, n);
}

std::int64_t TableRecordCount(int N, int n) {
    CheckTable(N, n);
    return format::CoefficientRecordCount(N, n);
}

void TableGroups(int N, int n, std::int64_t firstGroup, std::int64_t groupCount, std::vector<long double>& out) {
    const std::int64_t total = TableGroupCount(N, n);
    if (firstGroup < 0 || groupCount < 0 || firstGroup > total || groupCount > total - firstGroup)
        throw std::out_of_range("coefficient table N = " + std::to_string(N) + ", n = " + std::to_string(n) + ": " +
                                std::to_string(groupCount) + " groups from group " + std::to_string(firstGroup) +
                                " lie outside its " + std::to_string(total) + " groups");
    if (groupCount == 0) return;

    const format::Group first = format::GroupAt(N, n, firstGroup);
    int m = first.m, nu = first.nu, mu = first.mu;

    detail::FamilyEvaluator evaluator(N);
    for (std::int64_t g = 0; g < groupCount; ++g) {
        const LastQs last = LastQsOf(n, nu, m + mu);
        evaluator.Append(m, n, mu, nu, last.family, out);
        if (last.table > last.family) out.push_back(0.0L);
        if (++mu > nu) {
            if (++nu > N) {
                nu = 1;
                ++m;
            }
            mu = -nu;
        }
    }
}

std::vector<long double> Table(int N, int n) {
    std::vector<long double> records;
    records.reserve(static_cast<std::size_t>(TableRecordCount(N, n)));
    TableGroups(N, n, 0, TableGroupCount(N, n), records);
    return records;
}

}  // namespace gaunt::correctly_rounded
