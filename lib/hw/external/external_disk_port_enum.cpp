#include <new>
#include <string>
#include <vector>

#include "core/conf.h"
#include "core/list.h"
#include "core/log.h"
#include "core/util.h"
#include "external/external_internal.h"
#include "hw/disk.h"
#include "hw/nvme.h"
#include "hw/sata.h"

int BRENExternalDiskPortEnum(int portType, SzList **ppNames) {
    if (portType == BREN_PORT_NONE || !ppNames || !*ppNames) {
        BLOG_ERR("device name list can not be NULL");
        return -1;
    }
    try {
        std::vector<std::string> patterns;
        if (!bren::external::PortPatterns(portType, &patterns)) {
            BLOG_ERR("disk port type doesn't exist");
            return -1;
        }
        bren::Owner<SzList, bren::external::SzListFree> pPatterns(bren::external::PatternList(patterns));
        if (!pPatterns) return -1;
        const int rgPortType[] = {portType};
        if (BRENDiskPathGlobAndPortCheck(pPatterns.get(), rgPortType, 1, ppNames) != 0) {
            BLOG_ERR("BRENDiskPathGlobAndPortCheck fail!");
            return -1;
        }
        BLIBCSzListSort(*ppNames, BLIBC_SZLIST_ORDER_BYTE);
        return 0;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

using bren::external::SzListFree;

int BRENExternalM2DiskEnum(SzList **ppNames) {
    if (!ppNames || !*ppNames) {
        BLOG_ERR("device name list can not be NULL");
        return -1;
    }
    try {
        std::vector<std::string> patterns;
        if (BLIBCSupportBlockM2Sata() != 1) patterns.push_back(bren::external::SataPattern());
        if (BLIBCSupportNvme() == 1) patterns.push_back(bren::external::NvmePattern());
        bren::Owner<SzList, SzListFree> pPatterns(bren::external::PatternList(patterns));
        bren::Owner<SzList, SzListFree> pFound(BLIBCSzListAlloc(1024));
        if (!pPatterns || !pFound) return -1;
        SzList *pWork = pFound.release();
        const int rc = BRENDiskPathGlobAndPortCheck(pPatterns.get(), nullptr, 0, &pWork);
        pFound.reset(pWork);
        if (rc != 0) {
            BLOG_ERR("BRENDiskPathGlobAndPortCheck fail!");
            return -1;
        }
        const bool pushed = bren::external::PushKept(pFound.get(), ppNames, [](const char *sz) {
            if (BRENNVMeCheckSupportNVMeSSD(sz)) return BRENNVMeDevIsU2Slot(sz) != 1;
            return BRENSataDevIsM2Card(sz) == 1;
        });
        if (!pushed) return -1;
        BLIBCSzListSort(*ppNames, BLIBC_SZLIST_ORDER_BYTE);
        return 0;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

int BRENExternalU2NVMeEnum(SzList **ppNames) {
    if (!ppNames || !*ppNames) {
        BLOG_ERR("device name list can not be NULL");
        return -1;
    }
    if (BLIBCSupportNvme() != 1) return -1;
    try {
        bren::Owner<SzList, SzListFree> pFound(BLIBCSzListAlloc(1024));
        if (!pFound) {
            BLOG_ERR("unable to allocate pDisklList");
            return -1;
        }
        bren::Owner<SzList, SzListFree> pPatterns(bren::external::PatternList({bren::external::NvmePattern()}));
        if (!pPatterns) {
            BLOG_ERR("unable to allocate pListPatterns");
            return -1;
        }
        SzList *pWork = pFound.release();
        const int rc = BRENDiskPathGlobAndPortCheck(pPatterns.get(), nullptr, 0, &pWork);
        pFound.reset(pWork);
        if (rc != 0) {
            BLOG_ERR("BRENDiskPathGlobAndPortCheck fail!");
            return -1;
        }
        const bool pushed = bren::external::PushKept(pFound.get(), ppNames, [](const char *sz) {
            return !BRENNVMeCheckSupportNVMeSSD(sz) || BRENNVMeDevIsU2Slot(sz) == 1;
        });
        if (!pushed) return -1;
        BLIBCSzListSort(*ppNames, BLIBC_SZLIST_ORDER_BYTE);
        return 0;
    } catch (const std::bad_alloc &) {
        return -1;
    }
}

int BRENExternalInternalDiskEnum(SzList **ppNames) {
    if (!ppNames || !*ppNames) {
        BLOG_ERR("device name list can not be NULL");
        return -1;
    }
    SzList *pFound = BLIBCSzListAlloc(1024);
    if (!pFound) return -1;
    bren::ScopeExit freeFound([&pFound] { BLIBCSzListFree(pFound); });
    if (BRENExternalDiskPortEnum(BREN_PORT_INTERNAL, &pFound) != 0) {
        BLOG_ERR("Fail to enumerate the internal disks");
        return -1;
    }
    const bool pushed = bren::external::PushKept(pFound, ppNames, [](const char *sz) {
        return BRENSataDevIsM2Card(sz) != 1 && !BRENNVMeCheckSupportNVMeSSD(sz);
    });
    return pushed ? 0 : -1;
}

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
