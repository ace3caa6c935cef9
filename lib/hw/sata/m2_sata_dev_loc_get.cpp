#include "core/log.h"
#include "hw/sata.h"
#include "hw/slot.h"

int BRENM2SataDevLocGet(const char *szDevice, int32_t *pPcieSlot, int32_t *pSlot) {
    if (!szDevice || !pPcieSlot || !pSlot) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    int32_t pcieSlot = 0;
    if (BRENPcieIndexGet(szDevice, &pcieSlot)) *pPcieSlot = pcieSlot;
    SATA_SLOT slot{};
    if (BRENSataSlotInfoGet(szDevice, &slot) < 0) {
        BLOG_ERR("failed to get block info, %s", szDevice);
        return -1;
    }
    *pSlot = slot.slotNum;
    return 0;
}
