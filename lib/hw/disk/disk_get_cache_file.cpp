#include <cstdio>
#include <string>

#include "core/error.h"
#include "core/file.h"
#include "core/util.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"

namespace {

// Opens an attribute of the cache for reading: nullptr with the last error
// 0x0700 (no regular file) or 0x0900 (open failure).
FILE *CacheFileOpen(const char *szPath, const char *szAttr) {
    std::string file;
    if (!bren::disk::CacheFilePath(szPath, szAttr, &file) || BLIBCFileIsRegular(file.c_str()) != 1) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_EXIST);
        return nullptr;
    }
    FILE *fp = std::fopen(file.c_str(), "r");
    if (!fp) BLIBC_SET_ERR(BLIBC_ERR_OPEN);
    return fp;
}

}  // namespace

int BRENDiskCacheIntGet(const char *szPath, const char *szAttr, int32_t *pValue) {
    if (!szPath || !szAttr || !pValue) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    bren::UniqueFile fp(CacheFileOpen(szPath, szAttr));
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
    bren::UniqueFile fp(CacheFileOpen(szPath, szAttr));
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
    bren::UniqueFile fp(CacheFileOpen(szPath, szAttr));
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
