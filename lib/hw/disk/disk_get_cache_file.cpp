#include <cstdio>

#include "core/error.h"
#include "core/util.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"

int BRENDiskCacheIntGet(const char *szPath, const char *szAttr, int32_t *pValue) {
    if (!szPath || !szAttr || !pValue) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(bren::disk::CacheFileOpen(szPath, szAttr));
    if (!fp) return -1;
    int value;
    if (std::fscanf(fp.get(), "%d", &value) != 1) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    *pValue = value;
    return 0;
}
