#pragma once
// A table set: the coefficient files Vorlane_<N>_<n>.dat and the position
// files Tessaly_<N>_<n>.dat of one Wiscombe number N, which a scattering code
// reads side by side. This library writes such sets and checks them, for the
// command line and for the bindings; it prints nothing and never asks the
// user anything: requests go in, reports or typed exceptions
// (table_set_errors.h) come out.
//
// The two arithmetics of a set:
//   Recursion         the calculator window's recursion, bit for bit the files
//                     its table mode writes; its accuracy test holds for
//                     1 <= n <= N <= 20;
//   CorrectlyRounded  every record the extended value nearest to the exact
//                     coefficient (ties to even, exact zeros +0); same names,
//                     record order and sizes; 1 <= n <= N <= 214, the largest
//                     N whose slot numbers fit into 32 bits.
#include <cstdint>
#include <functional>

#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/format/arithmetic.h>
#include <gaunt/format/table_format.h>

namespace gaunt::tableset {

using format::Arithmetic;

// The kinds of file a request names.
enum class FileKinds { CoefficientFiles, PositionFiles, Both };

constexpr std::int32_t MaxRecursionN = 20;
constexpr std::int32_t MaxTableN = format::MaxTableN;

// The largest N a set of this arithmetic may have.
std::int32_t MaxN(Arithmetic arithmetic);

// Sizes of the files of N and n, for 1 <= n <= N <= MaxTableN: records of
// the coefficient file (its slot count, as the file format counts it; other N
// and n are refused with std::out_of_range or std::invalid_argument), bytes
// of each file.
std::uint64_t CoefficientRecordCount(std::int32_t N, std::int32_t n);
std::uint64_t CoefficientFileBytes(std::int32_t N, std::int32_t n);
std::uint64_t PositionFileBytes(std::int32_t N, std::int32_t n);
// Groups (m, nu, mu) of one table: (2n + 1) N (N + 2).
std::int64_t GroupCount(std::int32_t N, std::int32_t n);

// How far a run has come. A group (m, nu, mu) is the unit of work: each file
// of the run counts the groups of its table.
struct Progress {
    std::int64_t groupsDone = 0;
    std::int64_t groupsTotal = 0;
    std::int32_t filesDone = 0;
    std::int32_t filesTotal = 0;
};

// What the caller controls in a long run. Both callbacks run on the
// caller's thread only, never on a worker's, so they need no locking.
struct RunControl {
    // Worker threads; 0 means one per core. The files do not depend on it.
    unsigned threads = 0;
    // Asked about fifty times a second; once it says true, the run stops at
    // the next group of every file in progress (a position file: within a
    // block), removes those files and the finished ones not yet under their
    // names, and returns with its report marked as stopped. Files under
    // their names stay.
    std::function<bool()> stopRequested = {};
    // Told about ten times a second, and once at the end.
    std::function<void(const Progress&)> progress = {};
};

}  // namespace gaunt::tableset
