#pragma once
// The coefficient record of the file format, under the kernel's names.
#include <gaunt/format/extended_record.h>

namespace gaunt::kernel {

using format::DecodeExtended;
using format::EncodeExtended;
using format::kExtendedRecordSize;

}  // namespace gaunt::kernel
