#pragma once
// What the first group of a coefficient file holds. The two arithmetics of a
// set part from the very first record of every table (the recursion's
// factorials are a few units off in the last place where the correctly
// rounded value is exact), so the first group (m = -n, nu = 1, mu = -1; one
// or two records) tells a file of one from a file of the other, and a file
// of zeros from both: its first record, of degree p = n + nu, is a
// coefficient that is never zero.
#include <cstddef>
#include <cstdint>
#include <string>

#include <gaunt/tableset/table_set.h>

namespace gaunt::tableset::detail {

enum class FirstGroup {
    Recursion,         // the calculator window's recursion values
    CorrectlyRounded,  // the correctly rounded values
    BothArithmetics,   // values the two arithmetics share (never seen so far)
    Zeros,             // zero bytes: a zeroed or sparse file
    OtherValues,       // values of neither arithmetic
};

// Records of the first group of table (N, n).
std::size_t FirstGroupRecords(std::int32_t N, std::int32_t n);

// Compares `records` (FirstGroupRecords(N, n) records of 10 bytes each)
// with both arithmetics' values; the recursion is asked only within its
// range (N <= MaxRecursionN).
FirstGroup FirstGroupOf(std::int32_t N, std::int32_t n, const unsigned char* records);

// Whether a file whose first group holds `content` may belong to a set of
// `arithmetic`.
bool Fits(FirstGroup content, Arithmetic arithmetic);

// "correctly rounded values", "the window's recursion values", ..., as a
// sentence continues "<file> holds ...".
std::string ContentText(FirstGroup content);

// "the window's recursion values" or "correctly rounded values": what a
// set of `arithmetic` holds.
std::string ArithmeticText(Arithmetic arithmetic);

}  // namespace gaunt::tableset::detail
