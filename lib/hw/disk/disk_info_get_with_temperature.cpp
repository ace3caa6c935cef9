#include "core/conf.h"
#include "core/log.h"
#include "hw/disk.h"

int BRENDiskInfoGetWithTemperature(const char *szDisk, BRENDiskInfo **ppInfo) {
    const int rc = BRENDiskInfoGet(szDisk, ppInfo);
    if (rc <= 0) {
        BLOG_ERR("fail to get disk information");
        return rc;
    }
    if (BLIBCIsVirtualPlatform() != 1) (*ppInfo)->temperature = BRENDiskTemperatureGet((*ppInfo)->szPath);
    return rc;
}
