#include <cstdlib>

#include "hw/disk.h"

void BRENDiskInfoListFree(BRENDiskInfoList *pList) {
    while (pList) {
        BRENDiskInfoList *pNext = pList->pNext;
        BRENDiskInfoFree(pList->pInfo);
        std::free(pList);
        pList = pNext;
    }
}
