#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/util.h"
#include "hw/disk.h"

int BRENDiskGetModelFromCache(const char *szPath, char *szBuf, int32_t cbBuf) {
    if (!szPath || !szBuf || cbBuf <= 0) {
        BLOG_ERR("Bad parameter.");
        return -1;
    }
    const char *szName = std::strncmp(szPath, "/dev", 4) == 0 ? szPath + 5 : szPath;
    if (szName > szPath + std::strlen(szPath)) szName = szPath + std::strlen(szPath);
    char szFile[4096];
    std::snprintf(szFile, sizeof szFile, "%s%s/%s", BREN_DISK_CACHE_DIR, szName, "model");
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLOG_ERR("Failed to open cache file: %s", szFile);
        return -1;
    }
    if (!std::fgets(szBuf, cbBuf, fp.get())) {
        BLOG_ERR("Failed to read cache file: %s", szFile);
        return -1;
    }
    return 0;
}
