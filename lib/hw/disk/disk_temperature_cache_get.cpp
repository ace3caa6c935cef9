#include <cstdio>
#include <string>

#include "core/log.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"

int BRENDiskTemperatureCacheGet(const char *szName) {
    if (!szName) {
        BLOG_ERR("Device Path shouldn't be NULL");
        return -1;
    }
    char szFile[512];
    std::snprintf(szFile, sizeof szFile, BREN_DISK_CACHE_DIR "%s/temperature", szName);
    std::string line;
    int value;
    if (!bren::disk::ReadFirstLine(szFile, &line) || std::sscanf(line.c_str(), "%d", &value) != 1) return -1;
    return value;
}
