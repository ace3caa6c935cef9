#include "core/conf.h"
#include "core/list.h"
#include "core/log.h"
#include "core/util.h"
#include "hw/disk.h"

namespace {

// Appends the names in ascending (unit, slot) order: each round picks the
// smallest name not yet listed; a name that cannot be placed is left out.
bool AppendSorted(const SzList *pFound, SzList **ppNames) {
    for (;;) {
        const char *szPick = nullptr;
        BRENDiskLocation pick{};
        for (int i = 0; i < pFound->nItem; ++i) {
            const char *sz = BLIBCSzListGet(pFound, i);
            if (BLIBCSzListFind(*ppNames, sz) >= 0) continue;
            BRENDiskLocation loc;
            if (BRENDiskPathParse(sz, &loc) != 0 ||
                (szPick && loc.unit == pick.unit && loc.slot == pick.slot)) {
                BLOG_ERR("Failed to compare system disks.");
                continue;
            }
            if (!szPick || loc.unit < pick.unit || (loc.unit == pick.unit && loc.slot < pick.slot)) {
                szPick = sz;
                pick = loc;
            }
        }
        if (!szPick) return true;
        if (BLIBCSzListPush(ppNames, szPick) < 0) {
            BLOG_ERR("Failed to push system disks.");
            return false;
        }
    }
}

}  // namespace

int BRENExternalSystemDiskEnum(SzList **ppNames) {
    if (!ppNames || !*ppNames) {
        BLOG_ERR("device name list can not be NULL");
        return -1;
    }
    SzList *pFound = BLIBCSzListAlloc(1024);
    if (!pFound) {
        BLOG_ERR("Failed to allocate list.");
        BLOG_ERR("Fail to sort system disks");
        return -1;
    }
    bren::ScopeExit freeFound([&pFound] { BLIBCSzListFree(pFound); });
    const int portType = BLIBCSupportRootOnIsolatedDisk() == 1 ? BREN_PORT_SYSTEM
                         : BLIBCConfSupportDualHead() == 1     ? BREN_PORT_EUNIT
                                                               : BREN_PORT_INTERNAL;
    if (BRENExternalDiskPortEnum(portType, &pFound) != 0) {
        BLOG_ERR("Fail to enumerate the disks those can be used to install system.");
        BLOG_ERR("Fail to sort system disks");
        return -1;
    }
    if (!AppendSorted(pFound, ppNames)) {
        BLOG_ERR("Fail to sort system disks");
        return -1;
    }
    return 0;
}
