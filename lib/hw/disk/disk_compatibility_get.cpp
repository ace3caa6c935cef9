#include <json-c/json.h>
#include <sys/stat.h>

#include <cstdio>

#include "core/conf.h"
#include "core/log.h"
#include "core/str.h"
#include "disk/disk_compatibility_internal.h"
#include "hw/disk.h"
#include "hw/disk_compatibility.h"
#include "hw/smartctl.h"

int32_t BRENDiskCompatibilityGet(const char *szDisk, int base, int nano, int force) {
    if (!szDisk) {
        BLOG_ERR("Invalid argument");
        return BREN_DISK_COMPAT_NONE;
    }
    // An unchecked platform answers before anything of the disk is read.
    if (!force && BLIBCSupportDiskCompatibility() != 1) return BREN_DISK_COMPAT_NOT_CHECKED;
    const bool isBren = BRENDiskIsBren(szDisk) == 1;
    char szModel[64] = {};
    if (BRENDiskGetModel(szDisk, szModel, sizeof szModel) != 0) {
        BLOG_ERR("Failed to get Disk Model name %s", szDisk);
        return BREN_DISK_COMPAT_NONE;
    }
    if (BLIBCStrTrimSpace(szModel, nullptr) <= 0 || szModel[0] == '\0') {
        BLOG_ERR("Failed to trim space %s", szDisk);
        return BREN_DISK_COMPAT_NONE;
    }
    char szFirm[64] = {};
    char szSerial[64] = {};
    if (BRENSmartFirmAndSerialRead(szDisk, szFirm, sizeof szFirm, szSerial, sizeof szSerial) != 0) {
        BLOG_ERR("Failed to get firmware and SN of %s", szDisk);
        return BREN_DISK_COMPAT_NONE;
    }
    char szDb[4095] = {};
    if (BRENDiskCompatibilityDbPathGetDefault(szDisk, szDb, sizeof szDb) != 0) {
        BLOG_ERR("Failed to get database path on %s", szDisk);
        return BREN_DISK_COMPAT_NONE;
    }
    struct stat st;
    if (stat(szDb, &st) != 0 || !S_ISREG(st.st_mode)) {
        BLOG_ERR("Compatibility database %s is not exist", szDb);
        return BREN_DISK_COMPAT_NONE;
    }
    bren::compat::JsonRef root(json_object_from_file(szDb));
    if (!root.p || !json_object_is_type(root.p, json_type_object)) {
        BLOG_ERR("Failed to load Compatibility database %s", szDb);
        return BREN_DISK_COMPAT_NONE;
    }
    json_object *pInfo = nullptr;
    if (!json_object_object_get_ex(root.p, "disk_compatbility_info", &pInfo) ||
        !json_object_is_type(pInfo, json_type_object)) {
        BLOG_ERR("Failed to parse compatibility database %s", szDb);
        return BREN_DISK_COMPAT_NONE;
    }
    char szVersion[32];
    std::snprintf(szVersion, sizeof szVersion, "%d.%d", base, nano);
    return bren::compat::StatusFromDb(pInfo, szModel, szFirm, szVersion, isBren);
}
