#include <cstdio>

#include "core/file.h"
#include "core/log.h"
#include "hw/disk_compatibility.h"

int BRENVKSBuildGet(int *pBase, int *pNano) {
    if (!pBase || !pNano) {
        BLOG_ERR("Invalid input");
        return -1;
    }
    char szBase[16] = {};
    char szNano[16] = {};
    if (BLIBCFileGetKeyValue(BREN_VKS_VERSION_FILE, "base", szBase, sizeof szBase, 0) <= 0) {
        BLOG_ERR("Failed to get VKS base number");
        return -1;
    }
    if (BLIBCFileGetKeyValue(BREN_VKS_VERSION_FILE, "nano", szNano, sizeof szNano, 0) <= 0) {
        BLOG_ERR("Failed to get VKS nano number");
        return -1;
    }
    if (std::sscanf(szBase, "%d", pBase) != 1) {
        BLOG_ERR("Fail to get build number from %s", szBase);
        *pBase = 0;
    }
    if (std::sscanf(szNano, "%d", pNano) != 1) {
        BLOG_ERR("Fail to get nano from %s", szNano);
        *pNano = 0;
    }
    return 0;
}
