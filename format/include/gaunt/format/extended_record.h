#pragma once
// One coefficient record: the 80-bit extended real as 10 little-endian bytes
// (significand with explicit integer bit in bytes 0-7, sign and biased
// exponent in bytes 8-9).
#include <cstddef>
#include <cstdint>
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

// One record into one long double in memory: on x86-64 the value occupies
// the first 10 of the 16 bytes; the others are written as zeros, so that
// equal values give equal bytes (numpy, for one, compares and hashes the
// whole element). Tables copy millions of records: there it is the
// significand as one word and the sign and exponent widened by zeros to the
// other, two loads and two stores per record.
inline void StoreRecordInSlot(const unsigned char* record, long double* slot) {
    auto* out = reinterpret_cast<unsigned char*>(slot);
    if constexpr (sizeof(long double) == 16) {
        std::uint64_t significand;
        std::uint16_t signAndExponent;
        std::memcpy(&significand, record, sizeof significand);
        std::memcpy(&signAndExponent, record + sizeof significand, sizeof signAndExponent);
        const std::uint64_t high = signAndExponent;
        std::memcpy(out, &significand, sizeof significand);
        std::memcpy(out + sizeof significand, &high, sizeof high);
    } else {
        std::memcpy(out, record, kExtendedRecordSize);
        std::memset(out + kExtendedRecordSize, 0, sizeof(long double) - kExtendedRecordSize);
    }
}

// A value into one long double in memory as its record, the rest zero.
inline void StoreValueInSlot(long double value, long double* slot) {
    unsigned char record[kExtendedRecordSize];
    EncodeExtended(value, record);
    StoreRecordInSlot(record, slot);
}

}  // namespace gaunt::format
