#include <utility>

#include "hw/nvme.h"

void BRENNVMeSlotListFree(NVME_SLOT *pSlot) {
    while (pSlot) {
        delete std::exchange(pSlot, pSlot->pNext);
    }
}
