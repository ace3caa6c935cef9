#include <cstring>

#include "core/conf.h"
#include "core/error.h"
#include "core/list.h"
#include "core/log.h"
#include "core/util.h"
#include "disk/disk_enum_internal.h"
#include "hw/disk.h"
#include "hw/ebox.h"

namespace {

bool Sleeping(const BRENDiskSleepPath *pList, const char *szPath) {
    for (; pList; pList = pList->pNext) {
        if (pList->szPath && std::strcmp(pList->szPath, szPath) == 0) return true;
    }
    return false;
}

// A sleeping disk is never woken for its temperature.
int Temperature(const BRENDiskInfo &info, int portType, const BRENDiskHibernationOpts *pOpts) {
    if (BLIBCIsVirtualPlatform() == 1) return 0;
    if (!pOpts) {
        if (portType == BREN_PORT_USB || portType == BREN_PORT_USB_CLASS) return 0;
        return BRENDiskTemperatureGet(info.szPath);
    }
    if (pOpts->all == 1) return 0;
    if (portType == BREN_PORT_EUNIT) return Sleeping(pOpts->pEbox, info.szPath) ? 0 : BRENDiskTemperatureGet(info.szPath);
    if (portType == BREN_PORT_USB) return 0;
    return BRENDiskTemperatureGet(info.szPath);
}

// Models whose chassis may hold no disk at all.
bool InternalBaysMayBeEmpty() {
    return BLIBCConfIsUsbStation() == 1 || BLIBCConfSupportDualHead() == 1 || BLIBCSupportRootOnIsolatedDisk() == 1;
}

}  // namespace

int BRENDiskInfoEnumByPort(BRENDiskInfoList **ppList, int portType, const BRENDiskHibernationOpts *pOpts) {
    if (!ppList) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (portType == BREN_PORT_EUNIT && BRENEBoxHostSupportGet() != 1 && BLIBCSupportSas() != 1) return 0;
    SzList *pNames = BLIBCSzListAlloc(1024);
    bren::ScopeExit freeNames([&pNames] { BLIBCSzListFree(pNames); });
    if (!pNames || BRENExternalDiskPortEnum(portType, &pNames) != 0) {
        BLOG_ERR("unable to enum internal sata devices, errno=0x%X", BLIBCErrGet());
        return -1;
    }
    if (pNames->nItem == 0) {
        if (portType == BREN_PORT_INTERNAL && !InternalBaysMayBeEmpty()) return -1;
        return 0;
    }
    int count = 0;
    for (int i = 0; i < pNames->nItem; ++i) {
        const char *szName = BLIBCSzListGet(pNames, i);
        BRENDiskInfo *pInfo = nullptr;
        if (BRENDiskInfoGet(szName, &pInfo) != 1) {
            BLOG_ERR("Failed to get disk information %s", szName);
            continue;
        }
        pInfo->temperature = Temperature(*pInfo, portType, pOpts);
        if (!bren::disk::ListAppend(ppList, pInfo)) {
            BRENDiskInfoFree(pInfo);
            continue;
        }
        ++count;
    }
    return count;
}
