#include <json-c/json.h>

#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "hw/disk_compatibility.h"

namespace {

bool TimeTagParse(const char *szText, float *pValue) {
    if (std::sscanf(szText, "%f", pValue) == 1) return true;
    BLOG_ERR("unexpected input string: %s", szText);
    BLOG_ERR("Failed to transform timetag: %s from char to float", szText);
    return false;
}

int32_t VerdictOf(json_object *pIntervals, int index) {
    json_object *pElem = json_object_array_get_idx(pIntervals, static_cast<size_t>(index));
    if (!pElem) {
        BLOG_ERR("Failed to get array's index %d from %s", index, json_object_to_json_string(pIntervals));
        return BREN_DISK_COMPAT_NONE;
    }
    json_object *pWord = nullptr;
    if (!json_object_object_get_ex(pElem, "compatibility", &pWord)) {
        BLOG_ERR("Failed to get compatibility From Node %s", json_object_to_json_string(pElem));
        return BREN_DISK_COMPAT_NONE;
    }
    const char *szWord = json_object_get_string(pWord);
    if (!szWord) return BREN_DISK_COMPAT_UNVERIFIED;
    if (std::strcmp(szWord, "support") == 0) return BREN_DISK_COMPAT_SUPPORT;
    if (std::strcmp(szWord, "not_support") == 0) return BREN_DISK_COMPAT_NOT_SUPPORT;
    return BREN_DISK_COMPAT_UNVERIFIED;
}

}  // namespace

int BRENDiskCompatibilityTimelineGet(json_object *pFirmware, const char *szVersion, int32_t *pStatus) {
    if (!pFirmware || !szVersion || !pStatus) {
        BLOG_ERR("Invalid Input");
        return -1;
    }
    json_object *pTags = BRENJsonArrayGet(pFirmware, "vks_ver");
    json_object *pIntervals = BRENJsonArrayGet(pFirmware, "compatibility_interval");
    const int nTags = pTags ? static_cast<int>(json_object_array_length(pTags)) : 0;
    const int nIntervals = pIntervals ? static_cast<int>(json_object_array_length(pIntervals)) : 0;
    if (nTags == 0 && nIntervals == 0) return -1;
    if (nIntervals != nTags + 1) {
        BLOG_ERR("length does not match: %s", json_object_to_json_string(pFirmware));
        return -1;
    }
    float version = 0;
    if (!TimeTagParse(szVersion, &version)) version = 0;
    int index = nTags;
    for (int i = 0; i < nTags; ++i) {
        json_object *pTag = json_object_array_get_idx(pTags, static_cast<size_t>(i));
        if (!pTag) {
            BLOG_ERR("Failed to get array's index %d from %s", i, json_object_to_json_string(pTags));
            continue;
        }
        const char *szTag = json_object_get_string(pTag);
        float tag = 0;
        if (!szTag || !TimeTagParse(szTag, &tag)) continue;
        if (tag > version) {
            index = i;
            break;
        }
    }
    *pStatus = VerdictOf(pIntervals, index);
    return 0;
}
