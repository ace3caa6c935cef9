#include <cstring>

#include "core/log.h"
#include "hw/sata.h"

int BRENSataSlotListFind(const SATA_SLOT *pList, const SATA_SLOT *pSlot) {
    if (!pList || !pSlot) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    for (const SATA_SLOT *p = pList; p; p = p->pNext) {
        if (std::strcmp(p->szPcieRoot, pSlot->szPcieRoot) == 0 && p->ataPort == pSlot->ataPort) return 0;
    }
    return -1;
}
