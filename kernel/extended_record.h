#pragma once
// One coefficient record: the 80-bit extended real as 10 little-endian bytes
// (significand with explicit integer bit in bytes 0-7, sign and biased
// exponent in bytes 8-9).
#include <cstddef>
#include <cstring>

constexpr std::size_t kExtendedRecordSize = 10;

static_assert(sizeof(long double) >= kExtendedRecordSize);

// x86-64 keeps long double in memory as exactly this layout (plus padding).
inline void EncodeExtended(long double value, unsigned char* out) {
    std::memcpy(out, &value, kExtendedRecordSize);
}

inline long double DecodeExtended(const unsigned char* in) {
    long double value = 0.0L;
    std::memcpy(&value, in, kExtendedRecordSize);
    return value;
}
