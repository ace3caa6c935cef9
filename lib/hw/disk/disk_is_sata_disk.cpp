#include "core/conf.h"
#include "core/error.h"
#include "hw/disk.h"

int BRENDiskIsSataDisk(const char *szDisk) {
    if (!szDisk) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    switch (BRENDiskScsiProtocolGet(szDisk)) {
    case BREN_DISK_PROTOCOL_ATA: return BLIBCSupportSas() == 1 ? 0 : 1;
    case 1: return 1;
    default: return 0;
    }
}
