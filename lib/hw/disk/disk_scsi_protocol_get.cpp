#include "core/conf.h"
#include "core/error.h"
#include "hw/disk.h"
#include "hw/nvme.h"

int BRENDiskScsiProtocolGet(const char *szPath) {
    if (!szPath) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return BREN_DISK_PROTOCOL_ATA;
    }
    if (BLIBCIsVirtualPlatform() == 1) return BREN_DISK_PROTOCOL_SAS;
    if (BRENNVMeCheckSupportNVMeSSD(szPath)) return BREN_DISK_PROTOCOL_NVME;
    return BREN_DISK_PROTOCOL_ATA;
}
