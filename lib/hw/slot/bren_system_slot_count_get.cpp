#include <libfdt.h>

#include "slot/bren_slot_internal.h"
#include "core/log.h"
#include "hw/slot.h"

int BRENSystemSlotCountGet() {
    bren::slot::Blob fdt = bren::slot::ModelRead();
    if (!fdt) return -1;
    int count = 0;
    for (int node = fdt_first_subnode(fdt.get(), 0); node >= 0; node = fdt_next_subnode(fdt.get(), node)) {
        char szName[32];
        if (BRENFdtNameGet(szName, sizeof szName, fdt.get(), node) < 0) {
            BLOG_ERR("Failed to get fdt name.\n");
            return -1;
        }
        if (bren::slot::HasPrefix(szName, "system_slot")) ++count;
    }
    return count;
}
