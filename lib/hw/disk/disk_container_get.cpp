#include "core/log.h"
#include "hw/disk.h"

int BRENDiskContainerGet(const char *szDisk, int32_t *pContainer) {
    if (!szDisk || !pContainer) {
        BLOG_ERR("bad paramters");
        return -1;
    }
    return BRENDiskPortToContainer(BRENExternalDiskPortCheck(szDisk), pContainer);
}
