#include "core/log.h"
#include "hw/slot.h"

int BRENUsbDevIndexGet(const char *szDevice) {
    USB_SLOT slot{};
    if (BRENUsbSlotInfoGet(szDevice, &slot) < 0) {
        BLOG_ERR("failed to get block info, %s", szDevice ? szDevice : "(null)");
        return -1;
    }
    return slot.slotNum - 1;
}
