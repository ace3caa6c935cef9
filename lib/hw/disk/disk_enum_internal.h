// The detailed enumeration cache file and the list plumbing shared by the
// enumeration files.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "hw/disk.h"

namespace bren::disk {

// One 312-byte record of the cache file, host byte order.  The location
// fields are stored in the order slot, PCIe slot, container, unit,
// partition; the erasing flag is not stored.
void EnumRecordEncode(const BRENDiskInfo &info, unsigned char *pRecord);
void EnumRecordDecode(const unsigned char *pRecord, BRENDiskInfo *pInfo);

// The records of the cache read from fp, as many whole records as a file
// of size bytes holds at most, whose container is in mask and whose path is
// its own device ("/dev/" and a name without "/").  The number kept, handed
// over in *ppList when above 0, or -1 after a read error (nothing handed
// over).
int EnumCacheRead(FILE *fp, off_t size, uint32_t mask, BRENDiskInfoList **ppList);

// Every user of a record opens its path as the disk itself: true when the
// name holds no "/" and the path is "/dev/" followed by that name.
bool OwnDevice(const BRENDiskInfo &info);

// Appends pInfo; false (pInfo not linked) when the node cannot be allocated.
bool ListAppend(BRENDiskInfoList **ppList, BRENDiskInfo *pInfo);

}  // namespace bren::disk
