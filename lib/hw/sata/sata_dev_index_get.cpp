#include "core/log.h"
#include "hw/sata.h"

int BRENSataDevIndexGet(const char *szDevice) {
    SATA_SLOT slot{};
    if (BRENSataSlotInfoGet(szDevice, &slot) < 0) {
        BLOG_ERR("failed to get block info, %s", szDevice ? szDevice : "(null)");
        return -1;
    }
    return slot.slotNum - 1;
}
