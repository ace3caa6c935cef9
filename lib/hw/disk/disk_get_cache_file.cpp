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

int BRENDiskCacheStringGet(const char *szPath, const char *szAttr, char *szBuf, int cbBuf) {
    if (!szPath || !szAttr || !szBuf || cbBuf <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(bren::disk::CacheFileOpen(szPath, szAttr));
    if (!fp) return -1;
    char text[256];
    const size_t n = std::fread(text, 1, sizeof text - 1, fp.get());
    if (std::ferror(fp.get())) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    text[n] = '\0';
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", text);
    return 0;
}
