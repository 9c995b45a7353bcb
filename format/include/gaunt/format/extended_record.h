#pragma once
// One coefficient record: the 80-bit extended real as 10 little-endian bytes
// (significand with explicit integer bit in bytes 0-7, sign and biased
// exponent in bytes 8-9).
#include <cstddef>
#include <cstring>

#include <gaunt/format/table_format.h>

namespace gaunt::format {

constexpr std::size_t kExtendedRecordSize = kCoefficientRecordSize;

static_assert(sizeof(long double) >= kExtendedRecordSize);

namespace extended_record_detail {
struct Bytes {
    unsigned char b[kExtendedRecordSize];
};
}  // namespace extended_record_detail

// x86 keeps long double in memory as exactly this layout (plus padding), so
// the floating-point unit stores a value straight into its record and loads
// it back from there, without a copy through a temporary.
inline void EncodeExtended(long double value, unsigned char* out) {
#if defined(__x86_64__) || defined(__i386__)
    asm("fstpt %0" : "=m"(*reinterpret_cast<extended_record_detail::Bytes*>(out)) : "t"(value) : "st");
#else
    std::memcpy(out, &value, kExtendedRecordSize);
#endif
}

inline long double DecodeExtended(const unsigned char* in) {
    long double value = 0.0L;
#if defined(__x86_64__) || defined(__i386__)
    asm("fldt %1" : "=t"(value) : "m"(*reinterpret_cast<const extended_record_detail::Bytes*>(in)));
#else
    std::memcpy(&value, in, kExtendedRecordSize);
#endif
    return value;
}

}  // namespace gaunt::format
