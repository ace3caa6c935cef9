#include <cstdlib>

#include "hw/sata.h"

void BRENSataSlotListFree(SATA_SLOT *pList) {
    while (pList) {
        SATA_SLOT *pNext = pList->pNext;
        std::free(pList);
        pList = pNext;
    }
}
