#include <regex.h>
#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/str.h"
#include "disk/disk_action_internal.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"
#include "hw/disk_action.h"
#include "hw/m2_card.h"
#include "hw/smartctl.h"

namespace {

#define VKS_VERSION_FILE "/etc.defaults/VERSION"

// The disk's facts; false (logged) when one cannot be read.
bool FactsRead(const char *szDisk, char *szModel, char *szFirm, char *szSerial, int32_t *pContainer,
               unsigned *pBuild) {
    if (BRENDiskGetModel(szDisk, szModel, 32) != 0) {
        BLOG_ERR("Get Disk Model Error %s", szDisk);
        return false;
    }
    if (BLIBCStrTrimSpace(szModel, nullptr) <= 0 || szModel[0] == '\0') {
        BLOG_ERR("Trim space error %s", szDisk);
        return false;
    }
    if (BRENSmartFirmAndSerialRead(szDisk, szFirm, 32, szSerial, 32) != 0) {
        BLOG_ERR("SmartFirmAndSerialRead error %s", szDisk);
        return false;
    }
    if (BRENDiskContainerGet(szDisk, pContainer) != 0) {
        BLOG_ERR("Can't get %s container info\n", szDisk);
        return false;
    }
    char szBuild[32] = {};
    if (BLIBCFileGetKeyValue(VKS_VERSION_FILE, "buildnumber", szBuild, sizeof szBuild, 0) <= 0 ||
        szBuild[0] == '\0') {
        BLOG_ERR("Failed to get value of %s in %s", "buildnumber", VKS_VERSION_FILE);
        return false;
    }
    int build = 0;
    if (std::sscanf(szBuild, "%d", &build) != 1) {
        BLOG_ERR("Failed to get VKS Version %s", szBuild);
        return false;
    }
    *pBuild = static_cast<unsigned>(build);
    return true;
}

int ActionGet(const char *szDisk, int32_t *pMask, DISK_ACTION_LIST **ppList) {
    DISK_ACTION_DB db{};
    if (bren::diskaction::DbLoad(BREN_DISK_ACTION_DIR, &db) != 0) return -1;
    char szModel[32] = {};
    char szFirm[32] = {};
    char szSerial[32] = {};
    bren::diskaction::Facts facts{};
    int ret = -1;
    if (FactsRead(szDisk, szModel, szFirm, szSerial, &facts.container, &facts.build)) {
        facts.szModel = szModel;
        facts.szFirmware = szFirm;
        facts.vendorMatch = [szDisk](const char *szPattern) { return BRENDiskVendorMatch(szDisk, szPattern); };
        facts.cardModel = [szDisk]() -> const char * {
            const int card = BRENM2AdapterCardGet(szDisk);
            return card == BREN_M2_CARD_UNKNOWN ? nullptr : BRENM2AdapterCardModelGet(card);
        };
        facts.unitName = [szDisk](char *szBuf, int cbBuf) {
            return BRENDiskLocateHostGet(szDisk, szBuf, cbBuf, 0) == 0;
        };
        ret = bren::diskaction::ActionsCollect(db, facts, pMask, ppList);
    }
    BRENDiskParseEnumFree(&db);
    return ret;
}

}  // namespace

int BRENDiskConfigDiskActionGet(const char *szDisk, int32_t *pMask, DISK_ACTION_LIST **ppList) {
    if (!szDisk || !pMask || !ppList || *ppList) {
        BLOG_ERR("Invalid parameter.");
        if (ppList && *ppList) BRENDiskActionListFree(ppList);
        return -1;
    }
    *pMask = 0;
    try {
        if (ActionGet(szDisk, pMask, ppList) == 0) return 0;
    } catch (const std::bad_alloc &) {
        BLIBC_SET_ERR(BLIBC_ERR_NO_MEMORY);
    }
    BRENDiskActionListFree(ppList);
    return -1;
}

namespace bren::diskaction {

bool RegexSearch(const char *szPattern, const char *szSubject) {
    if (!bren::disk::PatternBounded(szPattern)) {
        BLOG_ERR("Skip pattern %.64s: too large to match", szPattern);
        return false;
    }
    regex_t re;
    if (regcomp(&re, szPattern, REG_EXTENDED) != 0) return false;
    const int rc = regexec(&re, szSubject, 0, nullptr, REG_NOTEOL);
    regfree(&re);
    return rc == 0;
}

namespace {

bool RangeMatch(const char *szElem, unsigned build, bool last) {
    int low = 0;
    int high = 0;
    if (std::sscanf(szElem, "%d-%d", &low, &high) == 2)
        return static_cast<unsigned>(low) <= build && build <= static_cast<unsigned>(high);
    if (!last) return false;
    char c = 0;
    return std::sscanf(szElem, "%d-%c", &low, &c) == 2 && build >= static_cast<unsigned>(low) && c == '$';
}

bool ContainsNoCase(const char *szHay, const char *szNeedle) {
    const size_t n = std::strlen(szNeedle);
    for (const char *p = szHay; *p; ++p)
        if (strncasecmp(p, szNeedle, n) == 0) return true;
    return n == 0;
}

bool LocationMatch(const DISK_ACTION_RULE &rule, const Facts &facts) {
    if (rule.internal == 1) return facts.container == 1 && rule.szEunit[0] == '\0';
    if (rule.szEunit[0] == '\0') return true;
    if (facts.container != 2) return false;
    char szUnit[32] = {};
    if (!facts.unitName || !facts.unitName(szUnit, sizeof szUnit)) return false;
    return strcasecmp(rule.szEunit, "ALL") == 0 || ContainsNoCase(szUnit, rule.szEunit);
}

}  // namespace

bool VersionMatch(const char *szList, unsigned build) {
    std::string list(szList);
    size_t start = 0;
    while (true) {
        const size_t comma = list.find(',', start);
        const bool last = comma == std::string::npos;
        const std::string elem = list.substr(start, last ? std::string::npos : comma - start);
        if (RangeMatch(elem.c_str(), build, last)) return true;
        if (last) return false;
        start = comma + 1;
    }
}

bool RuleApplies(const DISK_ACTION_RULE &rule, const Facts &facts) {
    if (rule.szModel[0] != '\0' && strcasecmp(rule.szModel, "ALL") != 0 &&
        !RegexSearch(rule.szModel, facts.szModel))
        return false;
    if (rule.szVersion[0] != '\0' && !VersionMatch(rule.szVersion, facts.build)) return false;
    if (rule.szVendor[0] != '\0' && (!facts.vendorMatch || facts.vendorMatch(rule.szVendor) != 1)) return false;
    if (rule.szAdapterCard[0] != '\0') {
        const char *szCard = facts.cardModel ? facts.cardModel() : nullptr;
        if (!szCard || !RegexSearch(rule.szAdapterCard, szCard)) return false;
    }
    if (rule.szFirmware[0] != '\0' && !ContainsNoCase(facts.szFirmware, rule.szFirmware)) return false;
    if (!LocationMatch(rule, facts)) return false;
    return rule.action != BREN_DISK_ACTION_UNKNOWN;
}

int DbLoad(const char *szDir, DISK_ACTION_DB *pDb) {
    char szDefault[4096];
    std::snprintf(szDefault, sizeof szDefault, "%sdiskaction.xml", szDir);
    if (BRENDiskParseEnum(szDefault, pDb, BREN_DISK_ACTION_DEFAULT_XPATH, 0) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_RULE_PARSE);
        return -1;
    }
    char szFormat[4096];
    std::snprintf(szFormat, sizeof szFormat, "%s%%s_diskaction_custom.xml", szDir);
    char szCustom[4096] = {};
    if (BRENDiskDbModelReplaceName(szFormat, szCustom, sizeof szCustom) != 0) {
        BLOG_ERR("Failed to get custom db path: %s", szCustom);
        szCustom[0] = '\0';
    }
    if (BRENDiskParseEnum(szCustom, pDb, BREN_DISK_ACTION_CUSTOM_XPATH, 1) != 0) {
        BLIBC_SET_ERR(BLIBC_ERR_RULE_PARSE);
        BRENDiskParseEnumFree(pDb);
        return -1;
    }
    return 0;
}

int ActionsCollect(const DISK_ACTION_DB &db, const Facts &facts, int32_t *pMask, DISK_ACTION_LIST **ppList) {
    DISK_ACTION_LIST **ppTail = ppList;
    while (*ppTail) ppTail = &(*ppTail)->pNext;
    for (int32_t i = 0; i < db.count && db.pRules; ++i) {
        const DISK_ACTION_RULE &rule = db.pRules[i];
        if (!RuleApplies(rule, facts)) continue;
        *pMask |= static_cast<int32_t>(1u << rule.action);
        auto *pNode = static_cast<DISK_ACTION_LIST *>(std::calloc(1, sizeof(DISK_ACTION_LIST)));
        if (!pNode) {
            BLOG_ERR("Allocate DISK_ACTION_LIST failed");
            BLOG_ERR("Failed to append new disk action to action list");
            BRENDiskActionListFree(ppList);
            return -1;
        }
        pNode->action = rule.action;
        std::snprintf(pNode->szExtraInfo, sizeof pNode->szExtraInfo, "%s", rule.szExtraInfo);
        *ppTail = pNode;
        ppTail = &pNode->pNext;
    }
    return 0;
}

}  // namespace bren::diskaction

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

void BRENDiskActionListFree(DISK_ACTION_LIST **ppList) {
    if (!ppList) {
        BLOG_ERR("ERROR: Invalid argument");
        return;
    }
    DISK_ACTION_LIST *p = *ppList;
    while (p) {
        DISK_ACTION_LIST *pNext = p->pNext;
        std::free(p);
        p = pNext;
    }
    *ppList = nullptr;
}
