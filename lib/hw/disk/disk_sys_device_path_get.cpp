#include <cstdio>

#include "core/conf.h"
#include "core/error.h"
#include "core/log.h"
#include "hw/system.h"

int BRENDiskSysDevicePathGet(char *szBuf, int32_t cbBuf) {
    // A negative size would become a huge one for the copy.
    if (!szBuf || cbBuf < 1) {
        BLOG_ERR("out put szDevPath can not be NULL and path length can't be zero");
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (BLIBCConfSupportRaid()) {
        std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", BREN_SYS_DEVICE_RAID);
    } else {
        std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s/%s1p1", "/dev", "sata");
    }
    return 0;
}
