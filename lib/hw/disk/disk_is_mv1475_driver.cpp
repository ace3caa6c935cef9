#include "disk/disk_internal.h"
#include "hw/disk.h"

int BRENDiskIsMv1475Driver(const char *szDisk) {
    return bren::disk::ScsiHostDriverIs(szDisk, "mv14xx\n", __FILE__);
}
