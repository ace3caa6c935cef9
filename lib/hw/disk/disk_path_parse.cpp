#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "hw/disk.h"
#include "hw/ebox.h"
#include "hw/nvme.h"
#include "hw/sata.h"

int BRENDiskPathParse(const char *szPath, BRENDiskLocation *pLoc) {
    BRENDiskLocation loc{0, 1, 0, 0, -1};
    if (!szPath || !pLoc) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    const int portType = BRENExternalDiskPortCheck(szPath);
    if (portType == BREN_PORT_NONE) {
        BLOG_ERR("bad paramters: unknown device, disk path: %s", szPath);
        return -1;
    }
    const char *szName = std::strncmp(szPath, "/dev/", 5) == 0 ? szPath + 5 : szPath;
    char szDiskName[32];
    loc.partition = BRENDiskPartitionNumGet(szName, szDiskName, sizeof szDiskName);
    // A name whose "p" has no number is still a whole disk.
    if (loc.partition < 0) loc.partition = 0;
    int32_t container = 1;
    if (BRENDiskPortToContainer(portType, &container) == 0) loc.container = container;
    if (portType == BREN_PORT_EUNIT) {
        uint32_t unit = 0;
        if (BRENEBoxDevIndexGet(szName, &unit) < 0) return -1;
        loc.unit = static_cast<int32_t>(unit);
        loc.slot = BRENDiskIndexGet(szPath) + 1;
    } else if (BRENSataDevIsM2Card(szPath) == 1) {
        if (BRENM2SataDevLocGet(szPath, &loc.pcieSlot, &loc.slot) != 0) {
            BLOG_ERR("get disk index and slot fail");
            return -1;
        }
    } else if (BRENNVMeCheckSupportNVMeSSD(szPath)) {
        char szDisk[4096];
        if (BRENDiskPartitionNumRemove(szPath, szDisk, sizeof szDisk) != 0) {
            BLOG_ERR("Fail to remove the partition number of %s", szPath);
            return -1;
        }
        if (BRENNVMeDevLocGet(szDisk, &loc.pcieSlot, &loc.slot) != 0) {
            BLOG_ERR("Can't get the NVMe location of %s", szDisk);
            return -1;
        }
    } else {
        loc.slot = BRENDiskIndexGet(szPath) + 1;
    }
    *pLoc = loc;
    return 0;
}
