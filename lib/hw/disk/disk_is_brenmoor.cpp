#include "core/log.h"
#include "hw/disk.h"
#include "hw/disk_action.h"

int BRENDiskIsBren(const char *szPath) {
    if (!szPath) {
        BLOG_ERR("Invalide input parameters");
        return -1;
    }
    return BRENDiskVendorMatch(szPath, "Brenmoor") == 1 ? 1 : 0;
}
