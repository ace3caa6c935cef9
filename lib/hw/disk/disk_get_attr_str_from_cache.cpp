#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/file.h"
#include "core/log.h"
#include "core/util.h"
#include "hw/disk.h"

int BRENDiskGetAttrStrFromCache(const char *szPath, int kind, char *szBuf, int cbBuf) {
    if (!szPath || !szBuf || cbBuf <= 0) {
        BLOG_ERR("Invalid input argument");
        return -1;
    }
    std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
    char szName[64];
    if (std::sscanf(szPath, "/dev/%63s", szName) != 1) {
        BLOG_ERR("Failed ot parse device name from %s", szPath);
        return -1;
    }
    static const char *const kAttr[] = {"model", "serial", "is_bundle_ssd", "type"};
    if (kind < 0 || kind > 3) {
        BLOG_ERR("Unknown cache file type: %d", kind);
        return -1;
    }
    char szFile[4095];
    std::snprintf(szFile, sizeof szFile, BREN_DISK_CACHE_DIR "%s/%s", szName, kAttr[kind]);
    if (BLIBCFileIsRegular(szFile) != 1) return 1;
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLOG_ERR("Failed to open %s: %s", kAttr[kind], std::strerror(errno));
        return -1;
    }
    const size_t n = std::fread(szBuf, 1, static_cast<size_t>(cbBuf - 1), fp.get());
    szBuf[n] = '\0';
    if (std::ferror(fp.get())) {
        BLOG_ERR("fread failed on %s", kAttr[kind]);
        return -1;
    }
    return 0;
}
