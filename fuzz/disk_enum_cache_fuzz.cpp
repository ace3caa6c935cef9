// Feeds arbitrary bytes to the disk enumeration cache reader as the cache
// file, through a memory stream, so the fuzzer writes nothing to disk.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "../lib/hw/disk/disk_enum_internal.h"
#include "hw/disk.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    // The first byte is the container mask; the rest is the file, whose
    // size the reader is given as fstat would report it.
    const uint32_t mask = data[0] == 0xFF ? ~0u : data[0];
    FILE *fp = fmemopen(const_cast<uint8_t *>(data + 1), size - 1, "r");
    if (!fp) return 0;
    BRENDiskInfoList *pList = nullptr;
    const int kept = bren::disk::EnumCacheRead(fp, static_cast<off_t>(size - 1), mask, &pList);
    std::fclose(fp);
    int n = 0;
    for (const BRENDiskInfoList *p = pList; p; p = p->pNext, ++n) {
        const BRENDiskInfo *pInfo = p->pInfo;
        if (std::strlen(pInfo->szName) >= sizeof pInfo->szName || std::strncmp(pInfo->szPath, "/dev/", 5) != 0 ||
            std::strcmp(pInfo->szPath + 5, pInfo->szName) != 0 || !(static_cast<uint32_t>(pInfo->loc.container) & mask)) {
            __builtin_trap();
        }
    }
    if (n != (kept > 0 ? kept : 0)) __builtin_trap();
    // Only whole records are read.
    if (kept > static_cast<int>((size - 1) / 312)) __builtin_trap();
    BRENDiskInfoListFree(pList);
    return 0;
}
