#include <cstdio>
#include <new>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/str.h"
#include "disk/disk_action_internal.h"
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
