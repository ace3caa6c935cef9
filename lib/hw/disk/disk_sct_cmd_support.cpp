#include <cstdio>

#include "core/error.h"
#include "core/util.h"
#include "hw/disk.h"

int BRENDiskSctCmdSupport(const char *szPath) {
    if (!szPath) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    char szName[256];
    if (std::sscanf(szPath, "/dev/%255s", szName) != 1) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    char szFile[512];
    std::snprintf(szFile, sizeof szFile, BREN_DISK_CACHE_DIR "%s/sct_cmd_support", szName);
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return 0;
    }
    int value;
    if (std::fscanf(fp.get(), "%d", &value) != 1) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return 0;
    }
    return value;
}
