#pragma once
// Extended values handed to the caller's memory. A long double occupies 16
// bytes of which the first 10 hold the value; the other 6 are written as
// zeros, so that equal values give equal bytes (numpy compares and hashes
// the whole element).
#include <cstddef>
#include <cstring>

#include "extended_record.h"

namespace gaunt_capi {

static_assert(sizeof(long double) == 16, "the C API hands out x87 extended reals in 16-byte slots");

// One 10-byte record of a coefficient file into one long double slot.
inline void StoreRecord(const unsigned char* record, long double* slot) {
    unsigned char bytes[sizeof(long double)] = {};
    std::memcpy(bytes, record, kExtendedRecordSize);
    std::memcpy(static_cast<void*>(slot), bytes, sizeof bytes);
}

inline void StoreValue(long double value, long double* slot) {
    unsigned char record[kExtendedRecordSize];
    EncodeExtended(value, record);
    StoreRecord(record, slot);
}

}  // namespace gaunt_capi
