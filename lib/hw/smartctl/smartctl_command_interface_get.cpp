#include "core/log.h"
#include "hw/disk.h"
#include "hw/smartctl.h"

BRENSmartCommandInterface BRENSmartCommandInterfaceGet(const char *szDevice) {
    const int protocol = BRENDiskScsiProtocolGet(szDevice);
    int32_t container = 0;
    if (BRENDiskContainerGet(szDevice, &container) != 0) {
        BLOG_ERR("Failed to get container of %s, return ata_command_interface instead", szDevice ? szDevice : "");
        return BRENAtaCommandInterface;
    }
    if (protocol == BREN_DISK_PROTOCOL_NVME) {
        BLOG_ERR("NVMe device has no smart command interface. Return ata_command_interface instead.");
        return BRENAtaCommandInterface;
    }
    if (protocol == 1 || container == BREN_CONTAINER_USB) return BRENSatCommandInterface;
    if (protocol == BREN_DISK_PROTOCOL_SAS) return BRENScsiCommandInterface;
    if (BRENDiskIsMvSocDriver(szDevice) == 1) return BRENMarvellCommandInterface;
    if (BRENDiskIsMv1475Driver(szDevice) == 1) return BRENSatCommandInterface;
    return BRENAtaCommandInterface;
}
