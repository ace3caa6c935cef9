// Shared internals of the system files.
#pragma once

#include <cstdint>
#include <cstdio>

namespace bren::system {

// Start, size and type id from the first line of the partition tool's
// output on fp: the size, or -1 (last error 0x4000) when there is no line
// or it ends before the type id; then *pStart and *pType are left alone.
int64_t PartitionLineRead(FILE *fp, uint64_t *pStart, uint64_t *pType);

}  // namespace bren::system
