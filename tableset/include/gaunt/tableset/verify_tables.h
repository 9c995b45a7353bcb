#pragma once
// Checking a table set: the coefficient and position files of n = 1 .. N in
// one folder, each against a reference built in memory.
//
// Both arithmetics: every file must be a regular file of exactly the size
// its (N, n) demands (checked before anything is read), and every position
// record must be the one the position layout gives. Then, for a set by the
// recursion, every coefficient record must be bit for bit what the kernel's
// generator computes, and every coefficient is measured against its exact
// value (the accuracy figures; a deviation beyond the generator's own
// threshold 1e-5 is a defect). For a correctly rounded set, every record
// must equal the exact value rounded to nearest, taken from the independent
// exact reference.
//
// A defect of one file never stops the check of the others; each file is
// read once, a block at a time, and several tables are checked at once.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gaunt/tableset/set_plan.h>
#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset {

struct VerifyRequest {
    std::int32_t N = 0;
    std::filesystem::path folder = ".";
    Arithmetic arithmetic = Arithmetic::Recursion;
    // The files to check, as a write request names them: the tables of one
    // n or of every n, of one kind or both, and of those only the files of
    // shard K of M of the set (set_plan.h).
    std::optional<std::int32_t> n = std::nullopt;
    FileKinds files = FileKinds::Both;
    std::optional<Shard> shard = std::nullopt;
};

struct CoefficientIndices {
    std::int32_t m = 0, n = 0, mu = 0, nu = 0, p = 0;
};

// "a(m,n,mu,nu,p)", as reports name a coefficient.
std::string IndicesText(const CoefficientIndices& at);

// How close the coefficients of one file come to their exact values.
struct AccuracyFigures {
    std::int64_t coefficients = 0;     // values measured
    std::int64_t nonZero = 0;          // of which the exact value is not zero
    long double worstRelative = 0.0L;  // largest |value - exact| / |exact| over those
    CoefficientIndices worstRelativeAt;
    std::int64_t exactZero = 0;               // of which the exact value is zero
    long double largestZeroMagnitude = 0.0L;  // largest |value| over those
    CoefficientIndices largestZeroAt;
};

// How far the records of a correctly rounded file lie from the correctly
// rounded values, in units in the last place: the number of extended
// values from one to the other, through zero for a record of the opposite
// sign (below 2^80 for any finite record).
struct UlpFigures {
    std::int64_t coefficients = 0;    // records measured
    unsigned __int128 worstUlps = 0;  // 0 for a sound file
    CoefficientIndices worstAt;       // where, when worstUlps > 0
    bool worstNotFinite = false;      // the worst record is an infinity or a NaN
    bool worstOppositeSign = false;   // the worst record has the sign opposite to its value's
};

struct TableCheck {
    std::int32_t n = 0;
    // Empty for a file the request leaves out.
    std::filesystem::path coefficientFile;
    std::filesystem::path positionFile;
    std::vector<std::string> defects;  // one sentence each, naming the file; empty when sound
    // Sets by the recursion whose coefficient file could be read: its
    // accuracy figures.
    bool accuracyMeasured = false;
    AccuracyFigures accuracy;
    // Correctly rounded sets whose coefficient file could be read: its
    // records' distance from the correctly rounded values.
    bool ulpsMeasured = false;
    UlpFigures ulps;
    // A set by the recursion whose coefficient file holds, record for
    // record, the correctly rounded values instead: the file of a correctly
    // rounded set, checked with the wrong arithmetic. The defect that says
    // its records are not the generator's is then the last of `defects`.
    bool correctlyRoundedInstead = false;
};

struct VerifyReport {
    std::vector<TableCheck> tables;  // n = 1 .. N of the request, those checked before a stop
    bool stopped = false;
    std::size_t DefectCount() const;
    std::size_t FileCount() const;  // files checked
};

// Throws what VerifyTables throws before checking anything, and checks
// nothing: for a driver that shares the files among processes.
void CheckVerifyRequest(const VerifyRequest& request);

// Throws OrderOutOfRange, ShardOutOfRange and FolderUnusable before checking
// anything. `onTable` is told of each table in the order n = 1 .. N as soon
// as it and every table before it are checked, on the caller's thread.
VerifyReport VerifyTables(const VerifyRequest& request, const RunControl& control = {},
                          const std::function<void(const TableCheck&)>& onTable = {});

}  // namespace gaunt::tableset
