#include <cstdlib>

#include "hw/disk.h"

int BRENDiskInfoListFilter(BRENDiskInfoList **ppList, int (*pfnDrop)(BRENDiskInfoList *pNode)) {
    if (!ppList || !pfnDrop) return 0;
    int kept = 0;
    BRENDiskInfoList **ppLink = ppList;
    while (BRENDiskInfoList *pNode = *ppLink) {
        if (pfnDrop(pNode)) {
            *ppLink = pNode->pNext;
            BRENDiskInfoFree(pNode->pInfo);
            std::free(pNode);
            continue;
        }
        ++kept;
        ppLink = &pNode->pNext;
    }
    return kept;
}
