#include "core/log.h"
#include "hw/disk.h"
#include "hw/disk_compatibility.h"
#include "hw/drive_bundle.h"

int BRENSsdBundleIsBundleSsdCompute(const char *szDevice) {
    if (!szDevice) {
        BLOG_ERR("Invalide input parameters");
        return -1;
    }
    const int ssd = BRENDiskIsSSD(szDevice);
    if (ssd < 0) {
        BLOG_ERR("Failed to check if %s is ssd", szDevice);
        return -1;
    }
    if (ssd == 0) return 0;
    BRENDriveAttribute *pAttr = nullptr;
    if (BRENDriveAttributeGet(szDevice, &pAttr) != 0 || !pAttr) {
        BLOG_ERR("Failed to get model conf for %s", szDevice);
        return -1;
    }
    const bool isBundle = pAttr->isBundle != 0;
    BRENDriveAttributeFree(pAttr);
    if (!isBundle) return 0;
    // An SSD that the database rejects for the installed build is not
    // treated as a bundle SSD.
    const int32_t compat = BRENDiskCompatibilityGetCurrent(szDevice, 0);
    return (compat == BREN_DISK_COMPAT_NOT_SUPPORT || compat == BREN_DISK_COMPAT_BREN_NOT_SUPPORT) ? 0 : 1;
}
