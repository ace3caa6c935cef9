#include "core/log.h"
#include "hw/nvme.h"

int BRENNVMeDevIsU2Slot(const char *szPath) {
    NVME_SLOT slot;
    if (BRENNVMeSlotInfoGet(szPath, &slot) != 0) {
        BLOG_ERR("Failed to get slot informtion of %s", szPath ? szPath : "(null)");
        return 0;
    }
    return slot.kind == BREN_NVME_SLOT_U2_BAY ? 1 : 0;
}
