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
#include <string>
#include <vector>

#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset {

struct VerifyRequest {
    std::int32_t N = 0;
    std::filesystem::path folder = ".";
    Arithmetic arithmetic = Arithmetic::Recursion;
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

struct TableCheck {
    std::int32_t n = 0;
    std::filesystem::path coefficientFile;
    std::filesystem::path positionFile;
    std::vector<std::string> defects;  // one sentence each, naming the file; empty when sound
    // Sets by the recursion whose coefficient file could be read: its
    // accuracy figures.
    bool accuracyMeasured = false;
    AccuracyFigures accuracy;
};

struct VerifyReport {
    std::vector<TableCheck> tables;  // n = 1 .. N, those checked before a stop
    bool stopped = false;
    std::size_t DefectCount() const;
};

// Throws OrderOutOfRange and FolderUnusable before checking anything.
// `onTable` is told of each table in the order n = 1 .. N as soon as it and
// every table before it are checked, on the caller's thread.
VerifyReport VerifyTables(const VerifyRequest& request, const RunControl& control = {},
                          const std::function<void(const TableCheck&)>& onTable = {});

}  // namespace gaunt::tableset
