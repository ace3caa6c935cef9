#include <cstdlib>

#include "core/log.h"
#include "hw/disk_action.h"

void BRENDiskActionListFree(DISK_ACTION_LIST **ppList) {
    if (!ppList) {
        BLOG_ERR("ERROR: Invalid argument");
        return;
    }
    DISK_ACTION_LIST *p = *ppList;
    while (p) {
        DISK_ACTION_LIST *pNext = p->pNext;
        std::free(p);
        p = pNext;
    }
    *ppList = nullptr;
}
