// The memory of a request, counted before anything is allocated, and what
// the machine can give.
#include <gaunt/translation/translation.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>
#include <string>

#include "plan_parts.h"
#include "recurrence.h"
#include "row_maker.h"
#include "stop_poll.h"

namespace gaunt::translation {

namespace detail {

std::uint64_t LargestBlockElements(const Plan::Parts& parts) { return LargestRowBlock(parts) * parts.columns; }

}  // namespace detail

namespace {

constexpr std::uint64_t Unlimited = std::numeric_limits<std::uint64_t>::max();

// a b, saturating: a request's count is the caller's and may be absurd.
std::uint64_t Product(std::uint64_t a, std::uint64_t b) {
    if (a != 0 && b > Unlimited / a) return Unlimited;
    return a * b;
}
std::uint64_t Sum(std::uint64_t a, std::uint64_t b) { return a > Unlimited - b ? Unlimited : a + b; }

// What one thread takes for one translation beside the outputs (in the
// double variants too, which form blocks of rows and convert vectors).
std::uint64_t PerThread(const Plan::Parts& parts, Sink sink, std::size_t amount, Method method) {
    const auto order = static_cast<std::uint64_t>(parts.order);
    std::uint64_t bytes = 0;
    if (method == Method::Direct) {
        // The table of z_p P_p^s and the phases, and the families of the
        // blocks whose parts are not held.
        bytes = (2 * order + 2) * (2 * order + 1) * sizeof(Complex) + (4 * order + 1) * sizeof(Complex) +
                (2 * order + 2) * (order + 2) * sizeof(long double) * 4;
    } else {
        // Every degree's rotation (sum of (2n+1)^2 reals) and every order's
        // coaxial A and B (at most (N+1)^2 each), or for a product one
        // order's coaxial table and the vectors in the frame of d.
        for (std::uint64_t n = 0; n <= order; ++n)
            bytes +=
                (2 * n + 1) * (2 * n + 1) * sizeof(long double) + 2 * (order + 1 - n) * (order + 1) * sizeof(Complex);
        bytes += 8 * (2 * order + 2) * (order + 2) * sizeof(Complex);
        // Whole matrices may come by the recurrences instead, whose column
        // slabs grow as N^3.
        if (sink != Sink::Apply)
            bytes = std::max(bytes, detail::RecurrenceWorkingBytes(parts.rowOrder, parts.columnOrder));
    }
    bytes = Sum(bytes, Product(detail::LargestBlockElements(parts), 2 * sizeof(Complex)));
    if (sink == Sink::Apply) bytes = Sum(bytes, Product(amount, 2 * (parts.rows + parts.columns) * sizeof(Complex)));
    return bytes;
}

std::uint64_t MemAvailable() {
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kilobytes = 0;
    std::string unit;
    while (meminfo >> key >> kilobytes >> unit)
        if (key == "MemAvailable:") return Product(kilobytes, 1024);
    return Unlimited;
}

std::uint64_t AddressSpaceLeft() {
    rlimit limit{};
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return Unlimited;
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    statm >> pages;
    const std::uint64_t used = Product(pages, static_cast<std::uint64_t>(sysconf(_SC_PAGESIZE)));
    return limit.rlim_cur > used ? limit.rlim_cur - used : 0;
}

}  // namespace

Bytes BytesNeeded(const Plan& plan, Sink sink, std::size_t count, std::size_t amount, const Options& o) {
    const Plan::Parts& parts = plan.parts();
    Bytes bytes;
    const std::uint64_t element = 2 * sizeof(Complex);  // A and B, or p' and q'
    switch (sink) {
        case Sink::Matrices: bytes.output = Product(Product(count, parts.rows * parts.columns), element); break;
        case Sink::Rows: bytes.output = Product(Product(amount, parts.columns), element); break;
        case Sink::Apply: bytes.output = Product(Product(count, amount), Product(parts.rows, element)); break;
    }
    if (sink == Sink::Rows) count = 1;
    const unsigned threads = detail::ThreadsFor(o.threads, count);
    bytes.working = Product(threads, PerThread(parts, sink, amount, o.method));
    if (detail::MethodFor(parts, o) == Method::Direct)
        bytes.working = std::max(bytes.working, Product(threads, PerThread(parts, sink, amount, Method::Direct)));
    if (detail::MethodFor(parts, o) == Method::Direct && !parts.HeldMade())
        bytes.working = Sum(bytes.working, detail::HeldPartsBytes(parts.order, parts.partsBudget));
    return bytes;
}

std::uint64_t BytesAvailable() { return std::min(MemAvailable(), AddressSpaceLeft()); }

namespace detail {

void RequireMemory(const Plan& plan, Sink sink, std::size_t count, std::size_t amount, const Options& o) {
    const std::uint64_t working = BytesNeeded(plan, sink, count, amount, o).working;
    const std::uint64_t available = BytesAvailable();
    if (working > available)
        throw NotEnoughMemory("the translation request needs " + std::to_string(working) +
                                  " bytes beside its outputs; the machine can give " + std::to_string(available),
                              working, available);
}

}  // namespace detail

}  // namespace gaunt::translation
