#include <cstdlib>
#include <cstring>

#include "slot/bren_slot_internal.h"
#include "core/log.h"
#include "hw/sata.h"
#include "sata/sata_internal.h"

namespace bren::sata {

int ExternalPortSlotsOf(const void *pFdt, SATA_SLOT **ppList, int32_t port) {
    SATA_SLOT **ppTail = ppList;
    while (*ppTail) ppTail = &(*ppTail)->pNext;
    int listed = 0;
    bool failed = false;
    slot::ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        if (!slot::HasPrefix(szName, "esata_port") && !slot::HasPrefix(szName, "cx4_port")) return true;
        int32_t num = 0;
        if (BRENFdtSlotNumGet(&num, szName) < 0) return false;
        if (num != port) return true;
        slot::ForEachChild(pFdt, node, [&](int child, const char *szChild) {
            if (std::strcmp(szChild, "ahci") != 0) return true;
            auto *pSlot = static_cast<SATA_SLOT *>(std::calloc(1, sizeof(SATA_SLOT)));
            if (!pSlot) {
                BLOG_ERR("malloc failed");
                failed = true;
                return false;
            }
            SlotFill(pFdt, child, "ahci", pSlot);
            *ppTail = pSlot;
            ppTail = &pSlot->pNext;
            ++listed;
            return true;
        });
        return !failed;
    });
    return !failed && listed > 0 ? 0 : -1;
}

}  // namespace bren::sata

int BRENSataExternalPortSlotListGet(SATA_SLOT **ppList, int32_t port) {
    if (!ppList) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    bren::slot::Blob fdt = bren::slot::ModelRead();
    if (!fdt) return -1;
    return bren::sata::ExternalPortSlotsOf(fdt.get(), ppList, port);
}
