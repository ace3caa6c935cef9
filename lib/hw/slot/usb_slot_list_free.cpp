#include <cstdlib>

#include "hw/slot.h"

void BRENUsbSlotListFree(USB_SLOT *pList) {
    while (pList) {
        USB_SLOT *pNext = pList->pNext;
        std::free(pList);
        pList = pNext;
    }
}
