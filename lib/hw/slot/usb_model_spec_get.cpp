#include <cstdlib>
#include <cstring>

#include "slot/bren_slot_internal.h"
#include "core/log.h"
#include "hw/slot.h"

namespace {

// Fills the slot from its "usb2" and "usb3" children; a missing child
// leaves its path empty.
bool PortsRead(const void *pFdt, int node, USB_SLOT *pSlot) {
    bool ok = true;
    bren::slot::ForEachChild(pFdt, node, [&](int child, const char *szChild) {
        char *szField = nullptr;
        if (std::strcmp(szChild, "usb2") == 0) szField = pSlot->szUsb2Port;
        else if (std::strcmp(szChild, "usb3") == 0) szField = pSlot->szUsb3Port;
        else return true;
        if (BRENFdtPropStrGet(szField, sizeof pSlot->szUsb2Port, pFdt, child, "usb_port") != 0) {
            BLOG_ERR("Fail to get fdt property of %s", "usb_port");
            ok = false;
        }
        return ok;
    });
    return ok;
}

}  // namespace

namespace bren::slot {

int UsbSlotsOf(const void *pFdt, USB_SLOT **ppList) {
    USB_SLOT **ppTail = ppList;
    while (*ppTail) ppTail = &(*ppTail)->pNext;
    int ret = 0;
    ForEachChild(pFdt, 0, [&](int node, const char *szName) {
        if (!HasPrefix(szName, "usb_slot")) return true;
        ret = SlotAppend(ppTail, szName, [&](USB_SLOT *pSlot) { return PortsRead(pFdt, node, pSlot); });
        return ret == 0;
    });
    return ret;
}

}  // namespace bren::slot

int BRENUsbModelSpecGet(USB_SLOT **ppList) {
    if (!ppList) {
        BLOG_ERR("Bad paramter");
        return -1;
    }
    bren::slot::Blob fdt = bren::slot::ModelRead();
    if (!fdt) return -1;
    return bren::slot::UsbSlotsOf(fdt.get(), ppList);
}
