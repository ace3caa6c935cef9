#include "core/log.h"
#include "hw/nvme.h"

int BRENNVMeDevPortCheck(const char *szPath) {
    NVME_SLOT slot;
    if (BRENNVMeSlotInfoGet(szPath, &slot) != 0) {
        BLOG_ERR("Failed to get slot informtion of %s", szPath ? szPath : "(null)");
        return BREN_NVME_PORT_UNKNOWN;
    }
    return slot.portType;
}
