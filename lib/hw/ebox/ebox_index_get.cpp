#include <cstring>

#include "core/log.h"
#include "hw/ebox.h"
#include "hw/sata.h"

int BRENEBoxIndexGet(const char *szPciePath, int port, uint32_t *pIndex) {
    if (!szPciePath || !pIndex || port < 0) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    SATA_SPEC slotList = {};
    if (BRENSataModelSpecGet(&slotList) != 0) {
        BLOG_ERR("Failed to get model specification");
        BRENSataSlotListFree(slotList.pHead);
        return -1;
    }
    int ret = -1;
    for (const SATA_SLOT *s = slotList.pHead; s; s = s->pNext) {
        if (std::strcmp(s->szPcieRoot, szPciePath) != 0 || s->ataPort != port) continue;
        if (s->kind == BREN_SATA_SLOT_ESATA) {
            *pIndex = static_cast<uint32_t>(s->slotNum);
            ret = 0;
        }
        break;
    }
    BRENSataSlotListFree(slotList.pHead);
    return ret;
}
