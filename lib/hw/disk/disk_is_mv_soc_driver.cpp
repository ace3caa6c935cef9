#include "disk/disk_internal.h"
#include "hw/disk.h"

int BRENDiskIsMvSocDriver(const char *szDisk) {
    return bren::disk::ScsiHostDriverIs(szDisk, "mvSata\n", __FILE__);
}
