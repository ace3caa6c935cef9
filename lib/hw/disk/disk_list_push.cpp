#include <cstdlib>

#include "core/log.h"
#include "hw/disk.h"

void BRENDiskListPush(BRENDiskInfoList **ppList, BRENDiskInfo *pInfo) {
    if (!ppList || !pInfo) return;
    auto *pNode = static_cast<BRENDiskInfoList *>(std::calloc(1, sizeof(BRENDiskInfoList)));
    if (!pNode) {
        BLOG_ERR("Failed to allocate, errno=%m");
        return;
    }
    pNode->pInfo = pInfo;
    BRENDiskInfoList **ppTail = ppList;
    while (*ppTail) ppTail = &(*ppTail)->pNext;
    *ppTail = pNode;
}
