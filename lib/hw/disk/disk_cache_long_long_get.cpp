#include <cstdio>

#include "core/error.h"
#include "core/util.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"

int BRENDiskCacheLongLongGet(const char *szPath, const char *szAttr, int64_t *pValue) {
    if (!szPath || !szAttr || !pValue) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(bren::disk::CacheFileOpen(szPath, szAttr));
    if (!fp) return -1;
    long long value;
    if (std::fscanf(fp.get(), "%lld", &value) != 1) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    *pValue = value;
    return 0;
}
