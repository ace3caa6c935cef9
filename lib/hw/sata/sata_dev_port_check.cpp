#include "core/log.h"
#include "hw/sata.h"

int BRENSataDevPortCheck(const char *szDevice) {
    SATA_SLOT slot{};
    if (BRENSataSlotInfoGet(szDevice, &slot) < 0) {
        BLOG_ERR("Failed to get slot informtion of %s", szDevice ? szDevice : "(null)");
        return 0;
    }
    return slot.kind;
}
