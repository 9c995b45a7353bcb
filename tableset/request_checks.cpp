/*
 * Rejects orders out of range and makes the set's folder before a run starts. Both functions
 * report by throwing and return nothing. PrepareFolder returning does not mean that the folder can
 * be used: several failures of mkdir are passed over here, because opening the folder afterwards
 * reports them.
 */
#include "request_checks.h"

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstring>
#include <string>

#include <gaunt/platform/exclusive_file.h>
#include <gaunt/tableset/table_set_errors.h>

namespace gaunt::tableset::detail {

void CheckOrders(std::int32_t N, std::optional<std::int32_t> n, Arithmetic arithmetic, OrderUse use) {
    // Position files have one limit whatever the arithmetic; only coefficient tables ask MaxN.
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
        throw OrderOutOfRange(OrderOutOfRange::Order::N, N, 1, highest, rule);
    }
    // N has passed by now, so it can serve as the upper bound: N = 5 with n = 6 is refused with
    // the range 1 .. 5.
    if (n && (*n < 1 || *n > N))
        throw OrderOutOfRange(OrderOutOfRange::Order::n, *n, 1, N,
                              "the tables of N = " + std::to_string(N) + " have 1 <= n <= " + std::to_string(N));
}

void PrepareFolder(const std::filesystem::path& folder) {
    if (::mkdir(folder.c_str(), 0777) == 0) {
        std::filesystem::path named = folder;
        if (!named.has_filename()) named = named.parent_path();  // "tables/"
        // The new entry is stored in the parent, so that is what gets flushed: "." for "tables/",
        // "a" for "a/tables/".
        const std::filesystem::path parent = named.has_parent_path() ? named.parent_path() : ".";
        try {
            platform::FlushFolder(parent.string());
        } catch (const std::exception& e) {
            throw FolderUnusable(folder, std::string("was made, but its entry could not be flushed: ") + e.what());
        }
        return;
    }
    // EEXIST: it is there (a folder or not: opening it for the run tells);
    // ENOENT: the parent is missing, which opening reports as the folder
    // missing.
    const int error = errno;
    struct stat info {};
    if (error != EEXIST && error != ENOENT && ::stat(folder.c_str(), &info) != 0 && errno == ENOENT)
        throw FolderUnusable(folder, std::string("does not exist and cannot be made: ") + std::strerror(error));
}

}  // namespace gaunt::tableset::detail
