#include <cstdlib>

#include "core/log.h"
#include "hw/disk_action.h"

int BRENDiskParseEnumFree(DISK_ACTION_DB *pDb) {
    if (!pDb) {
        BLOG_ERR("argument fail");
        return -1;
    }
    std::free(pDb->pRules);
    pDb->pRules = nullptr;
    return 0;
}
