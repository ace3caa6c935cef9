#include "disk/disk_compatibility_internal.h"

#include <json-c/json.h>
#include <regex.h>

#include <cctype>
#include <cstring>

#include "core/log.h"
#include "hw/disk_compatibility.h"

namespace bren::compat {

JsonRef::~JsonRef() {
    if (p) json_object_put(p);
}

json_object *ModelEntryFind(json_object *pInfo, const char *szModel) {
    json_object *pEntry = nullptr;
    if (json_object_object_get_ex(pInfo, szModel, &pEntry)) return pEntry;
    json_object_object_foreach(pInfo, key, val) {
        if (BRENRegexMatch(szModel, key, REG_EXTENDED | REG_ICASE, 0, 0) == 1) return val;
    }
    return nullptr;
}

int StatusFromDb(json_object *pInfo, const char *szModel, const char *szFirm, const char *szVersion, bool isBren) {
    json_object *pModel = ModelEntryFind(pInfo, szModel);
    if (!pModel) return BREN_DISK_COMPAT_UNVERIFIED;
    json_object *pFirm = nullptr;
    bool found = json_object_object_get_ex(pModel, szFirm, &pFirm);
    if (!found) {
        found = json_object_object_get_ex(pModel, "default", &pFirm);
        if (!found) BLOG_ERR("There's no default firmware for disk model info %s", json_object_to_json_string(pModel));
    }
    if (!found || !pFirm) {
        BLOG_ERR("Failed to get default time line for disk model %s firmware %s", szModel, szFirm);
        BLOG_ERR("Failed to get compatibility info");
        return BREN_DISK_COMPAT_NONE;
    }
    int32_t status = BREN_DISK_COMPAT_NONE;
    if (BRENDiskCompatibilityTimelineGet(pFirm, szVersion, &status) != 0) {
        BLOG_ERR("Failed to get compatibility info");
        return BREN_DISK_COMPAT_NONE;
    }
    if (status == BREN_DISK_COMPAT_NOT_SUPPORT && isBren) return BREN_DISK_COMPAT_BREN_NOT_SUPPORT;
    return status;
}

void UnitNumberCut(char *szName) {
    char *dash = std::strrchr(szName, '-');
    if (!dash || dash[1] == '\0') return;
    for (const char *p = dash + 1; *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p))) return;
    *dash = '\0';
}

}  // namespace bren::compat
