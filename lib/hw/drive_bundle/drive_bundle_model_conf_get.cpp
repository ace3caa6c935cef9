#include <json-c/json.h>

#include "core/log.h"
#include "drive_bundle/drive_bundle_internal.h"
#include "hw/drive_bundle.h"

int BRENDriveAttributeGet(const char *szDevice, BRENDriveAttribute **ppAttr) {
    if (!szDevice || !ppAttr) {
        BLOG_ERR("Invalid input arguments");
        return -1;
    }
    json_object *pEntry = nullptr;
    if (BRENDriveAttributeDbGet(szDevice, &pEntry) != 0 || !pEntry) {
        BLOG_ERR("Failed to load attribute DB of disk %s", szDevice);
        return -1;
    }
    BRENDriveAttribute *pAttr = bren::bundle::AttributeBuild(pEntry, szDevice);
    json_object_put(pEntry);
    if (!pAttr) return -1;
    *ppAttr = pAttr;
    return 0;
}
