#include "file_checks.h"

#include <cmath>
#include <cstring>
#include <string>

#include "checked_file.h"
#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/kernel/extended_record.h>
#include "first_group.h"
#include "gaunt_tables_reader.hpp"
#include "group_walk.h"
#include "table_records.h"
#include <gaunt/kernel/record_file.h>
#include <gaunt/text/number_text.h>

namespace gaunt::tableset::detail {

namespace {

// How many differing records a defect names.
constexpr std::int64_t ListedDifferences = 3;

std::string Count(std::int64_t count, const std::string& noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

CoefficientIndices IndicesOf(const RecordWalk& walk) {
    const GroupWalk& g = walk.group();
    return {g.m(), g.n(), g.mu(), g.nu(), walk.p()};
}

std::string SizeRule(std::int32_t N, std::int32_t n, std::uint64_t bytes, std::size_t recordSize) {
    return "the file for N = " + std::to_string(N) + ", n = " + std::to_string(n) + " has " + std::to_string(bytes) +
           " (" + std::to_string(bytes / recordSize) + " records)";
}

// Records of a coefficient file that differ from their reference.
class Differences {
public:
    void Note(std::int64_t record, const CoefficientIndices& at, const unsigned char* found,
              const unsigned char* expected) {
        if (count_++ >= ListedDifferences) return;
        listed_ += "; record " + std::to_string(record) + " " + IndicesText(at) + " holds " +
                   text::ShortestText(kernel::DecodeExtended(found)) + ", should hold " +
                   text::ShortestText(kernel::DecodeExtended(expected));
    }
    bool Any() const { return count_ > 0; }
    // "1 record not as the generator writes it", "2 records not ... them",
    // and what the file's first group holds.
    void Report(TableCheck& check, const std::string& one, const std::string& several,
                const std::string& firstGroup) const {
        if (count_ == 0) return;
        check.defects.push_back(check.coefficientFile.filename().string() + ": " + Count(count_, "record") + " not " +
                                (count_ == 1 ? one : several) + listed_ + "; its first group holds " + firstGroup);
    }

private:
    std::int64_t count_ = 0;
    std::string listed_;
};

// What the records of a coefficient file hold as a whole: its first group,
// which tells the arithmetic it was written in (first_group.h), and whether
// every record is zero, as in a zeroed or sparse file of the right size.
class FileContent {
public:
    FileContent(std::int32_t N, std::int32_t n)
        : N_(N), n_(n), firstGroup_(FirstGroupRecords(N, n) * kernel::kExtendedRecordSize) {}

    void See(std::int64_t record, const unsigned char* found) {
        const auto at = static_cast<std::size_t>(record) * kernel::kExtendedRecordSize;
        if (at < firstGroup_.size()) std::memcpy(firstGroup_.data() + at, found, kernel::kExtendedRecordSize);
        if (allZero_) allZero_ = std::memcmp(found, Zero, kernel::kExtendedRecordSize) == 0;
    }

    // A zeroed file is one defect of its own, named for what it is.
    bool ReportedAsZeroed(TableCheck& check) const {
        if (!allZero_) return false;
        check.defects.push_back(check.coefficientFile.filename().string() +
                                ": every record is zero, where coefficients are never all zero: a zeroed or sparse "
                                "file, not a written table");
        return true;
    }
    std::string FirstGroupText() const { return ContentText(FirstGroupOf(N_, n_, firstGroup_.data())); }

private:
    static constexpr unsigned char Zero[kernel::kExtendedRecordSize] = {};
    std::int32_t N_, n_;
    std::vector<unsigned char> firstGroup_;
    bool allZero_ = true;
};

// The accuracy figures of one file and the coefficients beyond the
// generator's threshold.
class Accuracy {
public:
    explicit Accuracy(AccuracyFigures& figures) : figures_(figures), threshold_(kernel::AccuracyThreshold()) {}

    // The record's indices are asked of `walk` only for the records that
    // the figures name.
    void Measure(long double value, long double exact, const RecordWalk& walk) {
        ++figures_.coefficients;
        long double deviation;
        if (exact == 0.0L) {
            deviation = std::fabs(value);
            if (++figures_.exactZero == 1 || deviation > figures_.largestZeroMagnitude) {
                figures_.largestZeroMagnitude = deviation;
                figures_.largestZeroAt = IndicesOf(walk);
            }
        } else {
            deviation = std::fabs((value - exact) / exact);
            if (++figures_.nonZero == 1 || deviation > figures_.worstRelative) {
                figures_.worstRelative = deviation;
                figures_.worstRelativeAt = IndicesOf(walk);
            }
        }
        // As in the generator: only a deviation within the threshold
        // passes, so a NaN fails.
        if (!(deviation <= threshold_) && beyond_++ == 0) firstBeyond_ = IndicesOf(walk);
    }

    void Report(TableCheck& check) const {
        if (beyond_ == 0) return;
        check.defects.push_back(check.coefficientFile.filename().string() + ": " + Count(beyond_, "coefficient") +
                                " off the exact value by more than 1e-5, first " + IndicesText(firstBeyond_));
    }

private:
    AccuracyFigures& figures_;
    const long double threshold_;
    std::int64_t beyond_ = 0;
    CoefficientIndices firstBeyond_;
};

// The generator's records arrive here in file order and are compared, one
// by one, with the file's and measured against the exact values.
class ComparingSink final : public kernel::RecordSink {
public:
    // Raised through the generator when the file cannot be read further.
    struct ReadFailed {};

    ComparingSink(std::int32_t N, std::int32_t n, CheckedFile& file, const long double* exact, AccuracyFigures& figures)
        : file_(file), exact_(exact), walk_(N, n), accuracy_(figures), content_(N, n) {}

    void Write(const unsigned char* bytes, std::size_t count) override {
        for (const unsigned char* expected = bytes; expected < bytes + count; expected += kernel::kExtendedRecordSize) {
            const unsigned char* found = file_.Next();
            if (found == nullptr) throw ReadFailed{};
            content_.See(record_, found);
            if (std::memcmp(found, expected, kernel::kExtendedRecordSize) != 0)
                differences_.Note(record_, IndicesOf(walk_), found, expected);
            const long double value = kernel::DecodeExtended(found);
            // The references are the correctly rounded values.
            if (value != exact_[record_]) correctlyRounded_ = false;
            accuracy_.Measure(value, exact_[record_], walk_);
            walk_.Next();
            ++record_;
        }
    }
    void Close() override {}
    void Discard() noexcept override {}

    const Differences& differences() const { return differences_; }
    const Accuracy& accuracy() const { return accuracy_; }
    const FileContent& content() const { return content_; }
    // Whether every record so far is the correctly rounded value.
    bool correctlyRounded() const { return correctlyRounded_; }

private:
    CheckedFile& file_;
    const long double* exact_;  // in record order
    RecordWalk walk_;
    Differences differences_;
    Accuracy accuracy_;
    FileContent content_;
    std::int64_t record_ = 0;
    bool correctlyRounded_ = true;
};

CheckedFile OpenCoefficientFile(const SetFolder& folder, std::int32_t N, std::int32_t n, const TableCheck& check) {
    const std::uint64_t bytes = CoefficientFileBytes(N, n);
    return CheckedFile(folder, check.coefficientFile.filename().string(), bytes, kernel::kExtendedRecordSize,
                       SizeRule(N, n, bytes, kernel::kExtendedRecordSize));
}

// A coefficient file that cannot be checked record by record is one defect,
// and its groups count as done.
bool NotedAsDefect(const CheckedFile& file, std::int32_t N, std::int32_t n, TableCheck& check, RunState& state) {
    if (!file.defect()) return false;
    check.defects.push_back(*file.defect());
    state.GroupsDone(GroupCount(N, n));
    return true;
}

}  // namespace

void CheckPositionFile(const SetFolder& folder, std::int32_t N, std::int32_t n, TableCheck& check) {
    const std::uint64_t bytes = PositionFileBytes(N, n);
    CheckedFile file(folder, check.positionFile.filename().string(), bytes, 4, SizeRule(N, n, bytes, 4));
    if (file.defect()) {
        check.defects.push_back(*file.defect() + (file.wrongSize() ? " (a position file of another N or n?)" : ""));
        return;
    }
    std::int64_t differing = 0, record = 0;
    std::int32_t slot = 0;
    std::string listed;
    for (GroupWalk group(N, n); !group.Done(); group.Next()) {
        for (std::int32_t q = 0; q <= n; ++q, ++record) {
            const unsigned char* found = file.Next();
            if (found == nullptr) {
                check.defects.push_back(*file.defect());
                return;
            }
            const std::int32_t expected = q <= group.Q() ? slot++ : -1;
            const std::int32_t value = gaunt_tables::DecodePosition(found);
            if (value == expected) continue;
            if (differing++ < ListedDifferences)
                listed += "; record " + std::to_string(record) + " (m=" + std::to_string(group.m()) +
                          ", nu=" + std::to_string(group.nu()) + ", mu=" + std::to_string(group.mu()) +
                          ", q=" + std::to_string(q) + ") holds " + std::to_string(value) + ", should hold " +
                          std::to_string(expected);
        }
    }
    if (differing > 0)
        check.defects.push_back(check.positionFile.filename().string() + ": " + Count(differing, "position record") +
                                " out of the record order" + listed);
}

bool CheckRecursionCoefficientFile(const SetFolder& folder, std::int32_t N, std::int32_t n, TableCheck& check,
                                   RunState& state, const long double* exact) {
    CheckedFile file = OpenCoefficientFile(folder, N, n, check);
    if (NotedAsDefect(file, N, n, check, state)) return true;
    ComparingSink sink(N, n, file, exact, check.accuracy);
    try {
        if (!RecursionRecords(N, n, sink, state)) return false;
    } catch (const ComparingSink::ReadFailed&) {
        check.defects.push_back(*file.defect());
        return true;
    }
    if (sink.content().ReportedAsZeroed(check)) return true;
    sink.differences().Report(check, "as the generator writes it", "as the generator writes them",
                              sink.content().FirstGroupText());
    sink.accuracy().Report(check);
    check.accuracyMeasured = true;
    // Correctly rounded values lie within the threshold: the defect of
    // their differences is then this file's last.
    check.correctlyRoundedInstead = sink.correctlyRounded() && sink.differences().Any();
    return true;
}

bool CheckCorrectlyRoundedCoefficientFile(const SetFolder& folder, std::int32_t N, std::int32_t n, TableCheck& check,
                                          RunState& state, const GroupValues& exact) {
    CheckedFile file = OpenCoefficientFile(folder, N, n, check);
    if (NotedAsDefect(file, N, n, check, state)) return true;
    ValueStream values(N, n, exact);
    Differences differences;
    FileContent content(N, n);
    GroupTally tally(state);
    std::int64_t record = 0;
    for (RecordWalk walk(N, n); !walk.group().Done(); walk.Next(), ++record) {
        if (walk.q() == 0 && tally.StopBeforeGroup()) return false;
        const unsigned char* found = file.Next();
        if (found == nullptr) {
            check.defects.push_back(*file.defect());
            return true;
        }
        content.See(record, found);
        const long double value = values.Next();
        unsigned char expected[kernel::kExtendedRecordSize];
        kernel::EncodeExtended(value, expected);
        ++check.ulps.coefficients;
        if (std::memcmp(found, expected, kernel::kExtendedRecordSize) != 0) {
            differences.Note(record, IndicesOf(walk), found, expected);
            const std::uint64_t ulps = text::UlpDistance(kernel::DecodeExtended(found), value);
            if (ulps > check.ulps.worstUlps) {
                check.ulps.worstUlps = ulps;
                check.ulps.worstAt = IndicesOf(walk);
            }
        }
    }
    if (content.ReportedAsZeroed(check)) return true;
    differences.Report(check, "the correctly rounded value", "the correctly rounded values", content.FirstGroupText());
    check.ulpsMeasured = true;
    return true;
}

}  // namespace gaunt::tableset::detail
