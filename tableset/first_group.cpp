/*
 * Tells which arithmetic produced a coefficient file by recomputing the first group of its table
 * in memory and comparing encoded bytes, with no numeric tolerance. FirstGroupOf runs both
 * arithmetics where N allows, encodes their values as records and classifies the caller's bytes by
 * which results they match. Fits then turns that class into a yes or no for a set's arithmetic,
 * and ContentText into words for a message. Nothing is kept between calls.
 */
#include "first_group.h"

#include <cstring>
#include <vector>

#include <gaunt/kernel/coefficient_table.h>
#include <gaunt/evaluator/correctly_rounded.h>
#include <gaunt/kernel/extended_record.h>
#include <gaunt/format/table_format.h>

namespace gaunt::tableset::detail {

namespace {

// Collects the generator's bytes.
class Collected final : public kernel::RecordSink {
public:
    // Appending here is also what ends the generator's run: the stop callback in
    // RecursionFirstGroup tests whether these bytes are still empty.
    void Write(const unsigned char* bytes, std::size_t count) override {
        bytes_.insert(bytes_.end(), bytes, bytes + count);
    }
    void Close() override {}
    void Discard() noexcept override {}
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Reads expected.size() bytes from `records`, so the caller must supply at least that many. An
// empty `expected` would compare equal to anything.
bool SameRecords(const unsigned char* records, const std::vector<unsigned char>& expected) {
    return std::memcmp(records, expected.data(), expected.size()) == 0;
}

// The recursion's first group, or nothing where it fails. The generator
// hands its records over in blocks (64 KiB) and keeps those not handed
// over when stopped: it runs until its first block arrives.
std::vector<unsigned char> RecursionFirstGroup(std::int32_t N, std::int32_t n, std::size_t records) {
    Collected collected;
    try {
        kernel::GenerateCoefficientRecords(N, n, collected, [&] { return !collected.bytes().empty(); });
    } catch (const std::exception&) { return {}; }
    std::vector<unsigned char> bytes = collected.bytes();
    // A run that delivered less than the whole group counts as a failure; a longer block is cut
    // down to the group.
    if (bytes.size() < records * kernel::kExtendedRecordSize) return {};
    bytes.resize(records * kernel::kExtendedRecordSize);
    return bytes;
}

std::vector<unsigned char> CorrectlyRoundedFirstGroup(std::int32_t N, std::int32_t n) {
    std::vector<long double> values;
    correctly_rounded::TableGroups(N, n, 0, 1, values);
    std::vector<unsigned char> bytes(values.size() * kernel::kExtendedRecordSize);
    for (std::size_t i = 0; i < values.size(); ++i)
        kernel::EncodeExtended(values[i], bytes.data() + i * kernel::kExtendedRecordSize);
    return bytes;
}

}  // namespace

std::size_t FirstGroupRecords(std::int32_t, std::int32_t n) {
    // GroupBound gives the highest q, and q starts at 0, hence the one added.
    return static_cast<std::size_t>(format::GroupBound(-n, n, -1, 1)) + 1;
}

FirstGroup FirstGroupOf(std::int32_t N, std::int32_t n, const unsigned char* records) {
    const std::size_t count = FirstGroupRecords(N, n);
    const std::vector<unsigned char> correctlyRounded = CorrectlyRoundedFirstGroup(N, n);
    const bool isCorrectlyRounded = SameRecords(records, correctlyRounded);
    bool isRecursion = false;
    // For N = 21, say, the recursion is not run and isRecursion stays false.
    if (N <= MaxRecursionN) {
        const std::vector<unsigned char> recursion = RecursionFirstGroup(N, n, count);
        // Empty means the recursion failed; without this test a failure would pass as a match.
        isRecursion = !recursion.empty() && SameRecords(records, recursion);
    }
    // Must precede the two single tests, either of which would otherwise claim the shared case.
    if (isRecursion && isCorrectlyRounded) return FirstGroup::BothArithmetics;
    if (isRecursion) return FirstGroup::Recursion;
    if (isCorrectlyRounded) return FirstGroup::CorrectlyRounded;
    // One nonzero byte anywhere in the group is enough for OtherValues.
    for (std::size_t i = 0; i < count * kernel::kExtendedRecordSize; ++i)
        if (records[i] != 0) return FirstGroup::OtherValues;
    return FirstGroup::Zeros;
}

bool Fits(FirstGroup content, Arithmetic arithmetic) {
    switch (content) {
        // Shared values cannot rule out either arithmetic, so they fit both.
        case FirstGroup::BothArithmetics: return true;
        case FirstGroup::Recursion: return arithmetic == Arithmetic::Recursion;
        case FirstGroup::CorrectlyRounded: return arithmetic == Arithmetic::CorrectlyRounded;
        case FirstGroup::Zeros:
        case FirstGroup::OtherValues: break;
    }
    return false;
}

std::string ContentText(FirstGroup content) {
    switch (content) {
        case FirstGroup::Recursion: return ArithmeticText(Arithmetic::Recursion);
        case FirstGroup::CorrectlyRounded: return ArithmeticText(Arithmetic::CorrectlyRounded);
        case FirstGroup::BothArithmetics: return "values on which both arithmetics agree";
        case FirstGroup::Zeros: return "zeros where a coefficient is never zero (a zeroed or sparse file)";
        case FirstGroup::OtherValues: return "values of neither arithmetic";
    }
    return {};
}

std::string ArithmeticText(Arithmetic arithmetic) {
    return arithmetic == Arithmetic::Recursion ? "the window's recursion values" : "correctly rounded values";
}

}  // namespace gaunt::tableset::detail
