/*
 * Checks a table's two files against a reference made on the spot, and its values against an exact
 * computation. CheckTable writes and loads the reference, compares the position and coefficient
 * files with it record by record, and then walks the groups to compare values. The first two
 * comparisons decide how values are fetched: through a TableReader if the position file matches
 * and the reader opens, otherwise from the raw records by the reference positions. Faults found in
 * the files are collected as text in defects; a reference that cannot be computed throws instead.
 */
#include "table_verification.h"

#include <cmath>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "Gaunt_recursive.h"
#include "exact_gaunt.h"
#include "gaunt_tables_reader.hpp"
#include "number_text.h"
#include "position_file.h"
#include "position_layout.h"
#include "coefficient_file_name.h"
#include "table_request.h"
#include "table_writing.h"

namespace gaunt_cli {
namespace {

namespace fs = std::filesystem;
using gaunt_tables::kCoefficientRecordSize;
using gaunt_tables::kPositionRecordSize;

// How many differing records a defect line lists by name.
constexpr int ListedDifferences = 3;

using gaunt_tables::ReadWholeFile;

std::int32_t PositionRecord(const std::vector<unsigned char>& bytes, std::size_t i) {
    return gaunt_tables::DecodePosition(bytes.data() + i * kPositionRecordSize);
}

// Compares only the bytes that a record stores, since a long double may take more room in memory
// than its value needs. Unlike ==, a bitwise test tells 0.0 from -0.0 and lets identical NaN
// patterns match.
bool SameBits(long double a, const unsigned char* recordBytes) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, &a, kCoefficientRecordSize);
    return std::memcmp(bytes, recordBytes, kCoefficientRecordSize) == 0;
}

// "1 record", "2 records".
std::string Count(std::int64_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

std::string RecordText(const unsigned char* recordBytes) {
    return RoundTripText(gaunt_tables::DecodeExtended(recordBytes));
}

// The reference layout of one table: for every position record its indices.
struct Layout {
    std::int32_t N, n;
    std::vector<unsigned char> positions;     // reference position file
    std::vector<unsigned char> coefficients;  // reference coefficient file

    std::size_t positionRecords() const { return positions.size() / kPositionRecordSize; }
    std::size_t coefficientRecords() const { return coefficients.size() / kCoefficientRecordSize; }

    // Indices of position record i (m slowest, q fastest).
    Indices At(std::size_t i) const {
        // For N = 2, n = 1 and i = 25: 25 / 2 gives group 12 and q = 1; with 8 groups per m, m =
        // 12 / 8 - 1 = 0 and 4 remain; taking off the 3 groups of nu = 1 leaves 1, so nu = 2, mu =
        // 1 - 2 = -1 and p = 1 + 2 - 2 = 1.
        const std::int64_t perGroup = n + 1;
        std::int64_t group = static_cast<std::int64_t>(i) / perGroup;
        const std::int32_t q = static_cast<std::int32_t>(i % perGroup);
        // N(N + 2) is the sum of 2 nu + 1 for nu from 1 to N, the number of (nu, mu) pairs under
        // each m; for N = 2 that is 3 + 5 = 8.
        const std::int64_t perM = std::int64_t{N} * (N + 2);
        const std::int32_t m = static_cast<std::int32_t>(group / perM) - n;
        group %= perM;
        std::int32_t nu = 1;
        while (group >= 2 * nu + 1) group -= 2 * nu + 1, ++nu;
        const std::int32_t mu = static_cast<std::int32_t>(group) - nu;
        return {m, n, mu, nu, n + nu - 2 * q};
    }
};

// Indices of coefficient record k, through the reference position file.
std::vector<Indices> RecordIndices(const Layout& layout) {
    std::vector<Indices> indices(layout.coefficientRecords());
    for (std::size_t i = 0; i < layout.positionRecords(); ++i) {
        // This inverts the position file: record i points at a slot, and the slot receives the
        // indices of i. A negative slot marks a q without a coefficient record and is passed over.
        const std::int32_t slot = PositionRecord(layout.positions, i);
        if (slot >= 0) indices[static_cast<std::size_t>(slot)] = layout.At(i);
    }
    return indices;
}

std::string SizeDefect(const fs::path& file, std::size_t actual, std::size_t expected, std::size_t recordSize,
                       const Layout& layout) {
    std::string text = file.filename().string() + ": " + std::to_string(actual) + " bytes, the file for N = " +
                       std::to_string(layout.N) + ", n = " + std::to_string(layout.n) + " has " +
                       std::to_string(expected) + " (" + std::to_string(expected / recordSize) + " records)";
    if (actual < expected) text += ": the file is short";
    return text;
}

// usable must be false on entry, since the early return on a wrong size leaves it untouched; it
// turns true only when every record matches.
void CheckPositions(const fs::path& file, const Layout& layout, TableCheck& check, bool& usable) {
    const std::vector<unsigned char> bytes = ReadWholeFile(file);
    if (bytes.size() != layout.positions.size()) {
        check.defects.push_back(
            SizeDefect(file, bytes.size(), layout.positions.size(), kPositionRecordSize, layout) +
            " (a position file of another N or n?)");
        return;
    }
    std::int64_t differing = 0;
    std::string listed;
    for (std::size_t i = 0; i < layout.positionRecords(); ++i) {
        const std::int32_t found = PositionRecord(bytes, i), expected = PositionRecord(layout.positions, i);
        if (found == expected) continue;
        // The counter rises for every difference but only the first few are spelled out, so a
        // badly damaged file still yields one short defect line.
        if (differing++ < ListedDifferences) {
            const Indices at = layout.At(i);
            listed += "; record " + std::to_string(i) + " (m=" + std::to_string(at.m) + ", nu=" +
                      std::to_string(at.nu) + ", mu=" + std::to_string(at.mu) + ", q=" +
                      std::to_string((at.n + at.nu - at.p) / 2) + ") holds " + std::to_string(found) +
                      ", should hold " + std::to_string(expected);
        }
    }
    if (differing > 0)
        check.defects.push_back(file.filename().string() + ": " + Count(differing, "position record") +
                                " out of the record order" + listed);
    usable = differing == 0;
}

// bytes goes back to the caller for the accuracy pass: it is filled when the size is right, even
// if records differ, and empty after a wrong size, so that nobody indexes past a short file.
void CheckCoefficients(const fs::path& file, const Layout& layout, const std::vector<Indices>& indices,
                       TableCheck& check, std::vector<unsigned char>& bytes) {
    bytes = ReadWholeFile(file);
    if (bytes.size() != layout.coefficients.size()) {
        check.defects.push_back(
            SizeDefect(file, bytes.size(), layout.coefficients.size(), kCoefficientRecordSize, layout));
        bytes.clear();
        return;
    }
    std::int64_t differing = 0;
    std::string listed;
    for (std::size_t k = 0; k < layout.coefficientRecords(); ++k) {
        const unsigned char* found = bytes.data() + k * kCoefficientRecordSize;
        const unsigned char* expected = layout.coefficients.data() + k * kCoefficientRecordSize;
        if (std::memcmp(found, expected, kCoefficientRecordSize) == 0) continue;
        if (differing++ < ListedDifferences)
            listed += "; record " + std::to_string(k) + " " + ToText(indices[k]) + " holds " + RecordText(found) +
                      ", the generator computes " + RecordText(expected);
    }
    if (differing > 0)
        check.defects.push_back(file.filename().string() + ": " + Count(differing, "record") +
                                " not as the generator writes" + (differing == 1 ? " it" : " them") + listed);
}

// Takes one value into the figures. The deviation is relative where the exact value is not zero
// and absolute where it is, because a zero cannot be divided by; both kinds are held to the same
// threshold.
void Accumulate(AccuracyFigures& figures, long double value, long double exact, const Indices& at,
                std::int64_t& beyondThreshold, Indices& firstBeyond) {
    ++figures.coefficients;
    long double deviation;
    if (exact == 0.0L) {
        deviation = std::fabs(value);
        ++figures.exactZero;
        // The first zero is recorded even at deviation 0, so that largestZeroAt names a
        // coefficient that was really checked; the non-zero branch does the same.
        if (deviation > figures.largestZeroMagnitude || figures.exactZero == 1) {
            figures.largestZeroMagnitude = deviation;
            figures.largestZeroAt = at;
        }
    } else {
        deviation = std::fabs((value - exact) / exact);
        ++figures.nonZero;
        if (deviation > figures.worstRelative || figures.nonZero == 1) {
            figures.worstRelative = deviation;
            figures.worstRelativeAt = at;
        }
    }
    // As in the generator: only a deviation within the threshold passes
    // (a NaN fails).
    if (!(deviation <= AccuracyThreshold()) && beyondThreshold++ == 0) firstBeyond = at;
}

}  // namespace

// The reference comes first, since both file checks and the exact pass take their sizes and record
// order from it. scratch must not be dir: the reference files carry the same names as the files
// under check and are removed after loading.
TableCheck CheckTable(std::int32_t N, std::int32_t n, const fs::path& dir, const fs::path& scratch,
                      const std::function<void()>& onGroup) {
    TableCheck check;
    check.coefficientFile = dir / CoefficientFileName(N, n);
    check.positionFile = dir / positions::PositionFileName(N, n);

    // The reference: the same writers, run afresh.
    Layout layout{N, n, {}, {}};
    {
        const fs::path positions = scratch / positions::PositionFileName(N, n);
        const fs::path coefficients = scratch / CoefficientFileName(N, n);
        positions::WritePositionFile(N, n, positions);
        const CoefficientRunResult run = WriteCoefficientTable(N, n, coefficients);
        if (!run.complete)
            throw std::runtime_error("the reference table for N = " + std::to_string(N) + ", n = " +
                                     std::to_string(n) + " could not be computed" +
                                     (run.messages.empty() ? std::string(" (interrupted)") : ": " + run.messages[0]));
        layout.positions = ReadWholeFile(positions);
        layout.coefficients = ReadWholeFile(coefficients);
        fs::remove(positions);
        fs::remove(coefficients);
    }
    const std::vector<Indices> indices = RecordIndices(layout);

    // With an error_code, a path that cannot be examined counts as missing instead of throwing.
    std::error_code ec;
    const bool havePositions = fs::is_regular_file(check.positionFile, ec);
    const bool haveCoefficients = fs::is_regular_file(check.coefficientFile, ec);
    if (!haveCoefficients) check.defects.push_back(check.coefficientFile.filename().string() + ": missing in " + dir.string());
    if (!havePositions) check.defects.push_back(check.positionFile.filename().string() + ": missing in " + dir.string());

    bool positionsUsable = false;
    if (havePositions) CheckPositions(check.positionFile, layout, check, positionsUsable);
    std::vector<unsigned char> records;
    if (haveCoefficients) CheckCoefficients(check.coefficientFile, layout, indices, check, records);

    // The values a scattering code would get: through the position file when
    // it is sound, otherwise straight from the records in their order.
    std::optional<gaunt_tables::TableReader> reader;
    // Records with wrong values are still read here, so that their error can be measured; wrong
    // positions are not used, because they would fetch other coefficients.
    if (positionsUsable && !records.empty()) {
        try {
            reader.emplace(N, n, check.coefficientFile, check.positionFile);
        } catch (const std::exception& e) {
            check.defects.push_back(e.what());
        }
    }
    // Without coefficient records there is nothing to compare, but onGroup is still called once
    // per group so that a caller counting groups reaches its total.
    if (!reader && records.empty()) {
        if (onGroup)
            for (std::int64_t g = 0; g < GroupCount(N, n); ++g) onGroup();
        return check;
    }
    check.accuracyChecked = true;

    std::int64_t lookupsDiffering = 0, beyondThreshold = 0;
    Indices firstLookup{}, firstBeyond{};
    const std::size_t perGroup = static_cast<std::size_t>(n) + 1;
    for (std::size_t first = 0; first < layout.positionRecords(); first += perGroup) {
        if (onGroup) onGroup();
        const Indices group = layout.At(first);
        // lastQ ends just before the first negative slot, so a group's records are taken to run
        // from q = 0 without gaps. It stays -1 for a group that has none, and the loop over q then
        // does nothing.
        std::int32_t lastQ = -1;
        while (lastQ + 1 < static_cast<std::int32_t>(perGroup) &&
               PositionRecord(layout.positions, first + static_cast<std::size_t>(lastQ) + 1) >= 0)
            ++lastQ;
        const std::vector<long double> exact = ExactGauntGroupRounded(group.m, n, group.mu, group.nu, lastQ);
        for (std::int32_t q = 0; q <= lastQ; ++q) {
            const Indices at{group.m, n, group.mu, group.nu, n + group.nu - 2 * q};
            // The slot comes from the reference, so the expected bytes and the raw fallback do not
            // depend on the position file under check.
            const std::size_t slot =
                static_cast<std::size_t>(PositionRecord(layout.positions, first + static_cast<std::size_t>(q)));
            const unsigned char* expected = layout.coefficients.data() + slot * kCoefficientRecordSize;
            long double value;
            if (reader) {
                value = (*reader)(at.m, at.n, at.mu, at.nu, at.p);
                if (!SameBits(value, expected) && lookupsDiffering++ == 0) firstLookup = at;
            } else {
                value = gaunt_tables::DecodeExtended(records.data() + slot * kCoefficientRecordSize);
            }
            Accumulate(check.accuracy, value, exact[static_cast<std::size_t>(q)], at, beyondThreshold,
                       firstBeyond);
        }
    }
    // Each of these two counts becomes one defect line however many coefficients it covers, naming
    // the first one met in position order.
    if (lookupsDiffering > 0)
        check.defects.push_back(check.coefficientFile.filename().string() + ": " + Count(lookupsDiffering, "coefficient") +
                                " read through " + check.positionFile.filename().string() +
                                (lookupsDiffering == 1 ? " differs" : " differ") + " from the generator's, first " +
                                ToText(firstLookup));
    if (beyondThreshold > 0)
        check.defects.push_back(check.coefficientFile.filename().string() + ": " + Count(beyondThreshold, "coefficient") +
                                " off the exact value by more than 1e-5, first " +
                                ToText(firstBeyond));
    return check;
}

}  // namespace gaunt_cli
