#include <cstring>

#include "slot/bren_slot_internal.h"
#include "core/log.h"
#include "hw/block.h"
#include "hw/slot.h"

namespace bren::slot {

int SystemSlotMatch(const void *pFdt, const char *szPath) {
    int found = 0;
    bool failed = false;
    ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        if (!HasPrefix(szName, "system_slot")) return true;
        ForEachChild(pFdt, node, [&](int child, const char *szChild) {
            if (std::strcmp(szChild, "ahci") != 0) return true;
            char szRoot[4096];
            if (BRENFdtPropStrGet(szRoot, sizeof szRoot, pFdt, child, "pcie_root") != 0) {
                BLOG_ERR("Fail to get fdt property of %s", "pcie_root");
                failed = true;
                return false;
            }
            if (HasPrefix(szPath, szRoot)) found = 1;
            return found == 0;
        });
        return !failed && found == 0;
    });
    return failed ? 0 : found;
}

}  // namespace bren::slot

int BRENIsSystemSlot(const char *szDevice) {
    if (!szDevice) {
        BLOG_ERR("Bad paramter");
        return 0;
    }
    char szPath[4096] = {};
    if (BRENBlockInfoGet("pciepath", szPath, sizeof szPath, szDevice) < 0) return 0;
    bren::slot::Blob fdt = bren::slot::ModelRead();
    if (!fdt) return 0;
    return bren::slot::SystemSlotMatch(fdt.get(), szPath);
}
