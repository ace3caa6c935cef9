#include <json-c/json.h>

#include "core/log.h"
#include "core/str.h"
#include "drive_bundle/drive_bundle_internal.h"
#include "hw/disk.h"
#include "hw/drive_bundle.h"

int BRENDriveAttributeDbGet(const char *szDevice, json_object **ppEntry) {
    if (!szDevice || !ppEntry) {
        BLOG_ERR("Invalid input arguments");
        return -1;
    }
    char szModel[128] = {};
    if (BRENDiskGetAttrStrFromCache(szDevice, BREN_DISK_ATTR_MODEL, szModel, sizeof szModel) != 0 ||
        szModel[0] == '\0') {
        BLOG_ERR("Failed to get model name for %s from cache", szDevice);
        if (BRENDiskGetModel(szDevice, szModel, sizeof szModel) != 0) {
            BLOG_ERR("Failed to get model name for %s", szDevice);
            return -1;
        }
    }
    if (BLIBCStrTrimSpace(szModel, nullptr) <= 0 || szModel[0] == '\0') {
        BLOG_ERR("Trim space error %s", szModel);
        return -1;
    }
    json_object *pEntry = bren::bundle::DbEntryLoad(szModel, BREN_DRIVE_ATTR_DB_COPY, BREN_DRIVE_ATTR_DB);
    if (!pEntry) return -1;
    *ppEntry = pEntry;
    return 0;
}
