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

}  // namespace

namespace bren::disk {

int EnumCacheRead(FILE *fp, off_t size, uint32_t mask, BRENDiskInfoList **ppList) {
    // A torn last record is left out.
    const long count = static_cast<long>(size / BREN_ENUM_DETAIL_RECORD_SIZE);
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
        EnumRecordDecode(record, &info);
        if (!(static_cast<uint32_t>(info.loc.container) & mask) || !OwnDevice(info)) continue;
        auto *pInfo = static_cast<BRENDiskInfo *>(std::malloc(sizeof(BRENDiskInfo)));
        if (!pInfo) {
            BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
            return -1;
        }
        *pInfo = info;
        pInfo->erasing = BRENDiskIsSecureErasing(pInfo->szPath);
        if (!ListAppend(&pList, pInfo)) {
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

}  // namespace bren::disk

int BRENDiskInfoEnum(BRENDiskEnumFilter **ppFilter, BRENDiskInfoList **ppList) {
    if (!ppList) {
        BLOG_ERR("Bad parameters");
        return -1;
    }
    // Only the running hardware daemon keeps the cache current.
    if (BLIBCProcIsProcAlive("scemd") != 1) return Fresh(ppFilter, ppList, "DiskInfoEnum failed");
    // The cache lies in a world-writable directory: no link is followed, no
    // FIFO can stall the reader, and a file that someone other than root
    // could have written counts as none.
    bren::UniqueFile fp(bren::FopenRegularNoFollow(SZF_ENUM_DETAIL_LIST, "r"));
    struct stat st;
    if (!fp || fstat(fileno(fp.get()), &st) != 0 || st.st_uid != 0 || (st.st_mode & (S_IWGRP | S_IWOTH))) {
        return Fresh(ppFilter, ppList, "can't find enumlist_det, try to diskInfoEnum failed");
    }
    // A file without a whole record keeps nothing, as one without a
    // usable record.
    static const char kEmpty[] = "SZF_ENUM_DETAIL_LIST disk count is 0, and try to diskInfoEnum failed";
    const uint32_t mask = ppFilter && *ppFilter ? (*ppFilter)->containerMask : ~0u;
    const int kept = bren::disk::EnumCacheRead(fp.get(), st.st_size, mask, ppList);
    if (kept < 0) return -1;
    if (kept == 0) return Fresh(ppFilter, ppList, kEmpty);
    return kept;
}
