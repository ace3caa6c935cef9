#include "core/log.h"
#include "hw/disk_compatibility.h"

int32_t BRENDiskCompatibilityGetCurrent(const char *szDisk, int force) {
    int base = 0;
    int nano = 0;
    if (BRENVKSBuildGet(&base, &nano) != 0) {
        BLOG_ERR("Fail to get vks version from %s", BREN_VKS_VERSION_FILE);
        return -1;
    }
    return BRENDiskCompatibilityGet(szDisk, base, nano, force);
}
