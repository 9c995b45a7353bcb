#pragma once
// Extended values handed to the caller's memory. A long double occupies 16
// bytes of which the first 10 hold the value; the other 6 are written as
// zeros, so that equal values give equal bytes (numpy compares and hashes
// the whole element).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include <gaunt/kernel/extended_record.h>

namespace gaunt::capi {

static_assert(sizeof(long double) == 16, "the C API hands out x87 extended reals in 16-byte slots");

// One 10-byte record of a coefficient file into one long double slot: the
// significand as one word, the sign and exponent widened by zeros to the
// other (two loads and two stores per record; tables copy millions).
inline void StoreRecord(const unsigned char* record, long double* slot) {
    std::uint64_t significand;
    std::uint16_t signAndExponent;
    std::memcpy(&significand, record, sizeof significand);
    std::memcpy(&signAndExponent, record + sizeof significand, sizeof signAndExponent);
    const std::uint64_t high = signAndExponent;
    auto* out = reinterpret_cast<unsigned char*>(slot);
    std::memcpy(out, &significand, sizeof significand);
    std::memcpy(out + sizeof significand, &high, sizeof high);
}

inline void StoreValue(long double value, long double* slot) {
    unsigned char record[kernel::kExtendedRecordSize];
    kernel::EncodeExtended(value, record);
    StoreRecord(record, slot);
}

}  // namespace gaunt::capi
