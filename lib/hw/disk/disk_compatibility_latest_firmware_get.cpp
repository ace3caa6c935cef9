#include <json-c/json.h>

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "disk/disk_compatibility_internal.h"
#include "hw/disk_compatibility.h"

int BRENDiskCompatibilityLatestFirmwareGet(const char *szDbPath, const char *szModel, BRENDiskLatestFirmware *pOut) {
    if (!szDbPath || !szModel || !pOut) {
        BLOG_ERR("Invalid argument");
        return -1;
    }
    bren::compat::JsonRef root(json_object_from_file(szDbPath));
    if (!root.p || !json_object_is_type(root.p, json_type_object)) {
        BLOG_ERR("Failed to load Compatibility database %s", szDbPath);
        return -1;
    }
    json_object *pInfo = nullptr;
    if (!json_object_object_get_ex(root.p, "disk_compatbility_info", &pInfo) ||
        !json_object_is_type(pInfo, json_type_object)) {
        BLOG_ERR("Failed to parse compatibility info from database");
        return -1;
    }
    json_object *pModel = bren::compat::ModelEntryFind(pInfo, szModel);
    if (!pModel || !json_object_is_type(pModel, json_type_object)) {
        BLOG_ERR("Failed to get info of %s", szModel);
        return 0;
    }
    json_object *pBest = nullptr;
    const char *szBest = nullptr;
    int32_t bestBuild = 0;
    json_object_object_foreach(pModel, key, val) {
        if (std::strcmp(key, "default") == 0) continue;
        json_object *pBuild = nullptr;
        if (!val || !json_object_object_get_ex(val, "fw_buildnumber", &pBuild)) {
            BLOG_ERR("Failed to get fw_buildnumber of %s", key);
            continue;
        }
        const int32_t build = json_object_get_int(pBuild);
        // On equal build numbers the first firmware met stays.
        if (!pBest || build > bestBuild) {
            pBest = val;
            szBest = key;
            bestBuild = build;
        }
    }
    if (!pBest) {
        BLOG_ERR("Failed to get the lastest firmware version of %s", szModel);
        return 0;
    }
    std::memset(pOut, 0, sizeof *pOut);
    std::snprintf(pOut->szFirmware, sizeof pOut->szFirmware, "%s", szBest);
    if (BRENJsonStringGet(pBest, "firm_bin", pOut->szFirmBin, sizeof pOut->szFirmBin) != 0) {
        BLOG_ERR("Failed to get the fw binary of %s from %s", szModel, szDbPath);
        return -1;
    }
    pOut->buildNumber = bestBuild;
    return 1;
}
