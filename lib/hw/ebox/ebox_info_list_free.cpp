#include <cstdlib>

#include "hw/ebox.h"

void BRENEBoxInfoListFree(BRENEBoxHostInfo *pList) {
    while (pList) {
        BRENEBoxHostInfo *next = pList->pNext;
        if (pList->pslDisk) BLIBCSzListFree(pList->pslDisk);
        BRENEBoxHandleChainFree(pList->handle.pNext);
        std::free(pList);
        pList = next;
    }
}
