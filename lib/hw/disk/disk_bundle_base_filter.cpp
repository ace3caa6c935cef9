#include "hw/disk.h"

int BRENDiskBundleBaseFilter(BRENDiskInfoList *pNode) {
    if (!pNode) return 0;
    if (!pNode->pInfo) return 1;
    // Only disks known not to be a disk-on-module in a system slot stay.
    return BRENDiskSataDomCheck(pNode->pInfo->szPath) == 2 ? 0 : 1;
}
