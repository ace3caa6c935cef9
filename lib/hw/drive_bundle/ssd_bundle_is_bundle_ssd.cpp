#include <cerrno>
#include <cstdlib>

#include "hw/disk.h"
#include "hw/drive_bundle.h"

int BRENSsdBundleIsBundleSsd(const char *szDevice) {
    if (!szDevice) return -1;
    char szValue[16] = {};
    if (BRENDiskGetAttrStrFromCache(szDevice, BREN_DISK_ATTR_IS_BUNDLE_SSD, szValue, sizeof szValue) == 0) {
        char *end = nullptr;
        errno = 0;
        const long value = std::strtol(szValue, &end, 10);
        if (end != szValue && errno == 0) return value ? 1 : 0;
    }
    return BRENSsdBundleIsBundleSsdCompute(szDevice);
}
