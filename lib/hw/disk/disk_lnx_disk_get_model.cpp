#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "core/str.h"
#include "core/util.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"
#include "hw/nvme.h"

int BRENDiskGetModel(const char *szPath, char *szBuf, int32_t cbBuf) {
    if (!szPath || !szBuf || cbBuf <= 0) {
        BLOG_ERR("Bad parameters.");
        return -1;
    }
    if (BRENNVMeCheckSupportNVMeSSD(szPath)) {
        // An erasing drive must not be sent the identify command.
        if (BRENDiskIsSecureErasing(szPath)) {
            if (BRENDiskGetModelFromCache(szPath, szBuf, cbBuf) != 0) {
                BLOG_ERR("Fail to get disk model from cache: %s", szPath);
                return -1;
            }
        } else if (BRENNVMeDiskModelGet(szPath, szBuf, cbBuf) != 0) {
            BLOG_ERR("Fail to get nvme disk model: %s", szPath);
            return -1;
        }
        return 0;
    }
    char szFile[256];
    std::snprintf(szFile, sizeof szFile, "/sys/block/%s/device/model", bren::disk::NameAfterSlash(szPath));
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLOG_ERR("Failed to open %s", szFile);
        return -1;
    }
    std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
    if (!std::fgets(szBuf, cbBuf, fp.get())) {
        BLOG_ERR("Failed get disk model");
        return -1;
    }
    szBuf[std::strcspn(szBuf, "\n")] = '\0';
    if (BLIBCStrTrimSpace(szBuf, nullptr) <= 0) BLOG_ERR("Failed to trim model %s.", szPath);
    return 0;
}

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
