#include <cstring>

#include "core/log.h"
#include "hw/disk.h"
#include "hw/nvme.h"
#include "hw/sata.h"

int BRENExternalDiskPortCheckV2(const char *szPath) {
    if (!szPath) {
        BLOG_ERR("device path should not be NULL");
        return BREN_PORT_NONE;
    }
    // The order decides for names that contain more than one marker.
    if (std::strstr(szPath, "mmcblk")) return BREN_PORT_SDCARD;
    if (std::strstr(szPath, "iscsi")) return BREN_PORT_ISCSI;
    if (std::strstr(szPath, "brenboot")) return BREN_PORT_BOOT;
    if (std::strstr(szPath, "usb")) return BREN_PORT_USB;
    if (std::strstr(szPath, "sata")) {
        switch (BRENSataDevPortCheck(szPath)) {
        case 1: return BREN_PORT_INTERNAL;
        case 2: return BREN_PORT_ESATA;
        case 3: return BREN_PORT_EUNIT;
        case 4: return BREN_PORT_SYSTEM;
        case 5: return BREN_PORT_CACHE;
        default: return BREN_PORT_NONE;
        }
    }
    if (BRENNVMeCheckSupportNVMeSSD(szPath)) {
        switch (BRENNVMeDevPortCheck(szPath)) {
        case BREN_NVME_PORT_INTERNAL: return BREN_PORT_INTERNAL;
        case BREN_NVME_PORT_SSDCACHE: return BREN_PORT_CACHE;
        default: return BREN_PORT_NONE;
        }
    }
    return BREN_PORT_NONE;
}
