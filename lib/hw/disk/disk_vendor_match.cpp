#include "core/log.h"
#include "disk/disk_action_internal.h"
#include "hw/disk.h"
#include "hw/disk_action.h"

int BRENDiskVendorMatch(const char *szDisk, const char *szPattern) {
    if (!szDisk || !szPattern) {
        BLOG_ERR("Invalid arguments");
        return 0;
    }
    if (szPattern[0] == '\0') return 1;
    char szVendor[64] = {};
    if (BRENDiskVendorGet(szDisk, szVendor, sizeof szVendor) != 0) {
        BLOG_ERR("Fail to get disk vendor name of %s", szDisk);
        return 0;
    }
    return bren::diskaction::RegexSearch(szPattern, szVendor) ? 1 : 0;
}
