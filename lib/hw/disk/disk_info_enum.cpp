#include <sys/stat.h>

#include <cstdio>
#include <syslog.h>

#include <cstdlib>

#include "core/error.h"
#include "core/log.h"
#include "core/proc.h"
#include "core/util.h"
#include "disk/disk_enum_internal.h"
#include "hw/disk.h"

namespace {

int Fresh(BRENDiskEnumFilter **ppFilter, BRENDiskInfoList **ppList, const char *szWhy) {
    const int n = DiskInfoEnum(ppFilter, ppList);
    if (n < 0) syslog(LOG_ERR, "%s:%d %s", __FILE__, __LINE__, szWhy);
    return n;
}

// The records of the cache whose container is wanted: the number kept, or
// -1 after a read error (nothing handed over).
int CacheRead(FILE *fp, long count, uint32_t mask, BRENDiskInfoList **ppList) {
    BRENDiskInfoList *pList = nullptr;
    bren::ScopeExit release([&pList] { BRENDiskInfoListFree(pList); });
    int kept = 0;
    for (long i = 0; i < count; ++i) {
        unsigned char record[BREN_ENUM_DETAIL_RECORD_SIZE];
        if (std::fread(record, sizeof record, 1, fp) != 1) {
            if (std::ferror(fp)) {
                BLOG_ERR("fread fail");
                return -1;
            }
            break;  // the file shrank since its size was taken
        }
        BRENDiskInfo info{};
        bren::disk::EnumRecordDecode(record, &info);
        if (!(static_cast<uint32_t>(info.loc.container) & mask)) continue;
        auto *pInfo = static_cast<BRENDiskInfo *>(std::malloc(sizeof(BRENDiskInfo)));
        if (!pInfo) {
            BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
            return -1;
        }
        *pInfo = info;
        pInfo->erasing = BRENDiskIsSecureErasing(pInfo->szPath);
        if (!bren::disk::ListAppend(&pList, pInfo)) {
            BRENDiskInfoFree(pInfo);
            return -1;
        }
        ++kept;
    }
    if (kept > 0) {
        release.dismiss();
        *ppList = pList;
    }
    return kept;
}

}  // namespace

int BRENDiskInfoEnum(BRENDiskEnumFilter **ppFilter, BRENDiskInfoList **ppList) {
    if (!ppList) {
        BLOG_ERR("Bad parameters");
        return -1;
    }
    // Only the running hardware daemon keeps the cache current.
    if (BLIBCProcIsProcAlive("scemd") != 1) return Fresh(ppFilter, ppList, "DiskInfoEnum failed");
    // The cache lies in a world-writable directory: no link is followed, no
    // FIFO can stall the reader.
    bren::UniqueFile fp(bren::FopenRegularNoFollow(SZF_ENUM_DETAIL_LIST, "r"));
    if (!fp) return Fresh(ppFilter, ppList, "can't find enumlist_det, try to diskInfoEnum failed");
    struct stat st;
    const long count = fstat(fileno(fp.get()), &st) == 0 ? static_cast<long>(st.st_size / BREN_ENUM_DETAIL_RECORD_SIZE) : 0;
    static const char kEmpty[] = "SZF_ENUM_DETAIL_LIST disk count is 0, and try to diskInfoEnum failed";
    if (count < 1) return Fresh(ppFilter, ppList, kEmpty);
    const uint32_t mask = ppFilter && *ppFilter ? (*ppFilter)->containerMask : ~0u;
    const int kept = CacheRead(fp.get(), count, mask, ppList);
    if (kept < 0) return -1;
    if (kept == 0) return Fresh(ppFilter, ppList, kEmpty);
    return kept;
}
