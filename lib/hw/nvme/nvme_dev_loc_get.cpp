#include "core/log.h"
#include "hw/nvme.h"
#include "hw/slot.h"

int BRENNVMeDevLocGet(const char *szPath, int32_t *pPcieSlot, int32_t *pSlot) {
    if (!szPath || !pPcieSlot || !pSlot) {
        BLOG_ERR("Incorrect parameter");
        return -1;
    }
    NVME_SLOT slot;
    if (BRENNVMeSlotInfoGet(szPath, &slot) != 0) {
        BLOG_ERR("Failed to get slot informtion of %s", szPath);
        return -1;
    }
    switch (slot.kind) {
    case BREN_NVME_SLOT_ADAPTER_CARD: {
        char szName[4096];
        if (BRENNVMeDevNameGet(szPath, szName, sizeof szName) != 0) {
            BLOG_ERR("Can't get the device name");
            return -1;
        }
        BRENPcieIndexGet(szName, pPcieSlot);
        break;
    }
    case BREN_NVME_SLOT_ONBOARD: *pPcieSlot = 0; break;
    case BREN_NVME_SLOT_U2_BAY: *pPcieSlot = -1; break;
    default: BLOG_ERR("Unknown PCI slot type."); return -1;
    }
    *pSlot = slot.slot;
    return 0;
}
