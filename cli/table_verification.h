#pragma once
// Checking the two files of one table (N, n) as a scattering code would use
// them: every coefficient read through the position file.
//
// Integrity: both files have their exact size, every position record equals
// the one the position writer produces, every coefficient record is bit for
// bit the one the generator computes, and every look-up through the position
// file yields the generator's value. Accuracy: every coefficient against the
// exact reference.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "request_checks.h"

namespace gaunt_cli {

using Indices = GauntIndices;

struct AccuracyFigures {
    std::int64_t coefficients = 0;         // values checked
    std::int64_t nonZero = 0;              // of which the exact value is not zero
    long double worstRelative = 0.0L;      // over non-zero exact values
    Indices worstRelativeAt{};
    std::int64_t exactZero = 0;            // of which the exact value is zero
    long double largestZeroMagnitude = 0.0L;
    Indices largestZeroAt{};
};

struct TableCheck {
    std::filesystem::path coefficientFile;
    std::filesystem::path positionFile;
    std::vector<std::string> defects;  // one line each; empty when the table is sound
    bool accuracyChecked = false;      // false when the records could not be read in order
    AccuracyFigures accuracy;
};

// Checks Vorlane_<N>_<n>.dat and Tessaly_<N>_<n>.dat in `dir`; the reference
// files are regenerated in `scratch`. `onGroup` is called once per group.
TableCheck CheckTable(std::int32_t N, std::int32_t n, const std::filesystem::path& dir,
                      const std::filesystem::path& scratch, const std::function<void()>& onGroup = {});

}  // namespace gaunt_cli
