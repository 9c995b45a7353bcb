#include "request_checks.h"

#include <string>

#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset::detail {

namespace {

std::string RangeText(const std::string& name, std::int64_t value) {
    return name + " = " + std::to_string(value) + " is out of range: ";
}

}  // namespace

void CheckOrders(std::int32_t N, std::optional<std::int32_t> n, Arithmetic arithmetic, OrderUse use) {
    const std::int32_t highest = use == OrderUse::PositionFiles ? MaxTableN : MaxN(arithmetic);
    if (N < 1 || N > highest) {
        std::string rule;
        if (use == OrderUse::PositionFiles)
            rule = "position files need 1 <= N <= " + std::to_string(MaxTableN) +
                   " (beyond, slot numbers no longer fit into 32 bits)";
        else if (arithmetic == Arithmetic::Recursion)
            rule = "coefficient tables by the recursion need 1 <= N <= " + std::to_string(MaxRecursionN) +
                   " (beyond, its accuracy test fails)";
        else
            rule = "correctly rounded coefficient tables need 1 <= N <= " + std::to_string(MaxTableN) +
                   " (beyond, slot numbers no longer fit into 32 bits)";
        throw OrderOutOfRange("N", N, 1, highest, RangeText("N", N) + rule);
    }
    if (n && (*n < 1 || *n > N))
        throw OrderOutOfRange("n", *n, 1, N,
                              RangeText("n", *n) + "the tables of N = " + std::to_string(N) + " have 1 <= n <= " +
                                  std::to_string(N));
}

}  // namespace gaunt::tableset::detail
