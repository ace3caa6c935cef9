#include "slot/bren_slot_internal.h"
#include "core/log.h"
#include "hw/slot.h"

namespace bren::slot {

int SystemSlotCountOf(const void *pFdt) {
    int count = 0;
    for (int node = fdt_first_subnode(pFdt, 0); node >= 0; node = fdt_next_subnode(pFdt, node)) {
        char szName[32];
        if (BRENFdtNameGet(szName, sizeof szName, pFdt, node) < 0) {
            BLOG_ERR("Failed to get fdt name.\n");
            return -1;
        }
        if (HasPrefix(szName, "system_slot")) ++count;
    }
    return count;
}

}  // namespace bren::slot

int BRENSystemSlotCountGet() {
    bren::slot::Blob fdt = bren::slot::ModelRead();
    if (!fdt) return -1;
    return bren::slot::SystemSlotCountOf(fdt.get());
}
