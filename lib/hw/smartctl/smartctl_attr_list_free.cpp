#include <cstdlib>

#include "hw/smartctl.h"

void BRENSmartAttrListFree(BRENSmartAttrList *pList) {
    while (pList) {
        BRENSmartAttrList *pNext = pList->pNext;
        std::free(pList);
        pList = pNext;
    }
}
