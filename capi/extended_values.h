#pragma once
// Extended values handed to the caller's memory: each long double holds the
// file's 10-byte record and zeros in its other 6 bytes, so that equal values
// give equal bytes (the rule of format/extended_record.h).
#include <gaunt/format/extended_record.h>

namespace gaunt::capi {

static_assert(sizeof(long double) == 16, "the C API hands out x87 extended reals in 16-byte slots");

using format::StoreRecordInSlot;
using format::StoreValueInSlot;

}  // namespace gaunt::capi
