#include <cstring>

#include "core/log.h"
#include "core/util.h"
#include "hw/block.h"
#include "hw/slot.h"

namespace {

bool PortHolds(const char *szPort, const char *szUsbPath) {
    return std::strncmp(szPort, szUsbPath, std::strlen(szPort)) == 0;
}

}  // namespace

int BRENUsbSlotInfoGet(const char *szDevice, USB_SLOT *pSlot) {
    if (!szDevice || !pSlot) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    char szUsbPath[32] = {};
    if (BRENBlockInfoGet("usb_path", szUsbPath, sizeof szUsbPath, szDevice) < 0) szUsbPath[0] = '\0';
    USB_SLOT *pList = nullptr;
    bren::ScopeExit freeList([&] { BRENUsbSlotListFree(pList); });
    if (BRENUsbModelSpecGet(&pList) < 0) {
        BLOG_ERR("Failed to get model specification");
        return -1;
    }
    for (const USB_SLOT *p = pList; p; p = p->pNext) {
        if (PortHolds(p->szUsb2Port, szUsbPath) || PortHolds(p->szUsb3Port, szUsbPath)) {
            *pSlot = *p;
            pSlot->pNext = nullptr;
            return 0;
        }
    }
    return -1;
}
