#include <cstdio>
#include <cstring>
#include <string>

#include "core/list.h"
#include "core/log.h"
#include "core/util.h"
#include "disk/disk_internal.h"
#include "hw/block.h"
#include "hw/disk.h"
#include "hw/nvme.h"

int BRENDiskIsRunning(const char *szDisk) {
    if (!szDisk) return 0;
    if (BRENNVMeCheckSupportNVMeSSD(szDisk)) return 1;
    SzList *pList = nullptr;
    bren::ScopeExit freeList([&pList] { BLIBCSzListFree(pList); });
    if (BRENDiskPhysicalListGet(szDisk, &pList) != 0 || !pList) {
        BLOG_ERR("Failed to get physical disk list from %s\n", szDisk);
        return 0;
    }
    for (int i = 0; i < pList->nItem; ++i) {
        char szFile[256];
        std::snprintf(szFile, sizeof szFile, "/sys/block/%s/device/state", BLIBCSzListGet(pList, i));
        std::string line;
        if (!bren::disk::ReadFirstLine(szFile, &line)) return 0;
        if (line.compare(0, 7, "running") == 0) return 1;
    }
    return 0;
}
