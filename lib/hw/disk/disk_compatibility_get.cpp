#include <json-c/json.h>
#include <regex.h>
#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/conf.h"
#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/privilege.h"
#include "core/str.h"
#include "disk/disk_compatibility_internal.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"
#include "hw/disk_compatibility.h"
#include "hw/m2_card.h"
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

namespace bren::compat {

JsonRef::~JsonRef() {
    if (p) json_object_put(p);
}

json_object *ModelEntryFind(json_object *pInfo, const char *szModel) {
    json_object *pEntry = nullptr;
    if (json_object_object_get_ex(pInfo, szModel, &pEntry)) return pEntry;
    json_object_object_foreach(pInfo, key, val) {
        if (!bren::disk::PatternBounded(key)) {
            BLOG_ERR("Skip model pattern %.64s: too large to match", key);
            continue;
        }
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

int BRENDiskCompatibilityDbPathGet(const char *szDisk, const char *szDir, char *szOut, int cbOut) {
    if (!szDisk || !szDir || !szOut || cbOut <= 0) {
        BLOG_ERR("Invalid argument");
        return -1;
    }
    const int card = BRENM2AdapterCardGet(szDisk);
    char szModel[32] = {};
    if (BLIBCFileGetKeyValue(kBrenInfoDefaults, "upnpmodelname", szModel, sizeof szModel, 0) <= 0) {
        BLOG_ERR("Failed to get value of %s in %s", "upnpmodelname", kBrenInfoDefaults);
        return -1;
    }
    if (!BLIBCStrCaseLower(szModel, 0, nullptr, 0) || BLIBCStrTrimSpace(szModel, nullptr) < 0) {
        BLOG_ERR("Failed to lower case/trim model name %s", szModel);
        return -1;
    }
    char szName[1024] = {};
    if (card >= BREN_M2_CARD_KVC210 && card <= BREN_M2_CARD_KVC230) {
        const char *szCard = BRENM2AdapterCardModelGet(card);
        std::snprintf(szName, sizeof szName, "%s_%s", szModel, szCard ? szCard : "");
    } else {
        char szHost[1024] = {};
        BLIBCPrivilegeState priv;
        ENTERCriticalSection(&priv);
        const int rc = BRENDiskLocateHostNameGet(szDisk, szHost, sizeof szHost, 0);
        LEAVECriticalSection(&priv);
        if (rc != 0) {
            BLOG_ERR("Failed to get container name %s", szDisk);
            return -1;
        }
        if (szHost[0] == '\0' || BLIBCSupportBrenDriveAbility() == 1) {
            std::snprintf(szName, sizeof szName, "%s_host", szModel);
        } else {
            std::snprintf(szName, sizeof szName, "%s", szHost);
            bren::compat::UnitNumberCut(szName);
        }
    }
    if (!BLIBCStrCaseLower(szName, 0, nullptr, 0)) {
        BLOG_ERR("Failed to lower case container name %s", szName);
        return -1;
    }
    if (std::snprintf(szOut, static_cast<size_t>(cbOut), "%s%s_v7.db", szDir, szName) >= cbOut) {
        BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
        return -1;
    }
    return 0;
}

int BRENDiskCompatibilityDbPathGetDefault(const char *szDisk, char *szOut, int cbOut) {
    return BRENDiskCompatibilityDbPathGet(szDisk, BREN_DISK_COMPAT_DB_DIR, szOut, cbOut);
}

int32_t BRENDiskCompatibilityGetCurrent(const char *szDisk, int force) {
    int base = 0;
    int nano = 0;
    if (BRENVKSBuildGet(&base, &nano) != 0) {
        BLOG_ERR("Fail to get vks version from %s", BREN_VKS_VERSION_FILE);
        return -1;
    }
    return BRENDiskCompatibilityGet(szDisk, base, nano, force);
}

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
