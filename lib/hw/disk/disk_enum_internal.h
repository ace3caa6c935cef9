// The detailed enumeration cache file and the list plumbing shared by the
// enumeration files.
#pragma once

#include <cstddef>

#include "hw/disk.h"

namespace bren::disk {

// One 312-byte record of the cache file, host byte order.  The location
// fields are stored in the order slot, PCIe slot, container, unit,
// partition; the erasing flag is not stored.
void EnumRecordEncode(const BRENDiskInfo &info, unsigned char *pRecord);
void EnumRecordDecode(const unsigned char *pRecord, BRENDiskInfo *pInfo);

// Appends pInfo; false (pInfo not linked) when the node cannot be allocated.
bool ListAppend(BRENDiskInfoList **ppList, BRENDiskInfo *pInfo);

}  // namespace bren::disk
