#include "core/log.h"
#include "hw/disk.h"

int BRENExternalDiskPortCheck(const char *szDevice) {
    if (!szDevice) {
        BLOG_ERR("device path should not be NULL");
        return BREN_PORT_NONE;
    }
    if (BRENDiskCheckValid(szDevice) == 0) {
        BLOG_INFO("The device %s is blocked", szDevice);
        return BREN_PORT_BLOCKED;
    }
    return BRENExternalDiskPortCheckV2(szDevice);
}
