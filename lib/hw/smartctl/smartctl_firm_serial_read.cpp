#include <fcntl.h>

#include <cstring>

#include "core/log.h"
#include "core/privilege.h"
#include "core/util.h"
#include "hw/disk.h"
#include "hw/nvme.h"
#include "hw/smartctl.h"
#include "smartctl/smartctl_internal.h"

namespace {

int ScsiSmartFirmAndSerialRead(int fd, BRENSmartCommandInterface pfn, char *szFirm, int cbFirm, char *szSerial,
                               int cbSerial) {
    unsigned char buf[BREN_SMART_SECTOR_SIZE] = {};
    if (pfn(fd, BREN_SCSI_CMD_INQUIRY_SERIAL, reinterpret_cast<char *>(buf)) != 0) {
        BLOG_ERR("sas_command_interface get temp failed.");
        return -1;
    }
    bren::smartctl::ScsiSerialParse(buf, szSerial, cbSerial);
    std::memset(buf, 0, sizeof buf);
    if (pfn(fd, BREN_SCSI_CMD_INQUIRY, reinterpret_cast<char *>(buf)) != 0) {
        BLOG_ERR("sas_command_interface get temp failed.");
        return -1;
    }
    bren::smartctl::ScsiFirmParse(buf, szFirm, cbFirm);
    return 0;
}

int AtaSmartFirmAndSerialRead(int fd, BRENSmartCommandInterface pfn, char *szFirm, int cbFirm, char *szSerial,
                              int cbSerial) {
    unsigned char buf[BREN_SMART_SECTOR_SIZE] = {};
    if (pfn(fd, BREN_SMART_CMD_IDENTIFY, reinterpret_cast<char *>(buf)) != 0 &&
        pfn(fd, BREN_SMART_CMD_PIDENTIFY, reinterpret_cast<char *>(buf)) != 0)
        return -1;
    if (bren::smartctl::AtaIdentifyParse(buf, szFirm, cbFirm, szSerial, cbSerial) != 0) {
        syslog(LOG_ERR, "Read identify failed\n");
        return -1;
    }
    return 0;
}

// The identity through the disk's command interface.
int DeviceRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial) {
    bren::UniqueFd fd(open(szDevice, O_RDONLY | O_NONBLOCK));
    if (!fd) {
        syslog(LOG_ERR, "%s(%d) open device %s fail", __FILE__, __LINE__, szDevice);
        return -1;
    }
    const BRENSmartCommandInterface pfn = BRENSmartCommandInterfaceGet(szDevice);
    if (pfn == BRENScsiCommandInterface) {
        if (ScsiSmartFirmAndSerialRead(fd.get(), pfn, szFirm, cbFirm, szSerial, cbSerial) != 0) {
            syslog(LOG_ERR, "%s(%d) ScsiSmartFirmAndSerialRead fail", __FILE__, __LINE__);
            return -1;
        }
    } else if (AtaSmartFirmAndSerialRead(fd.get(), pfn, szFirm, cbFirm, szSerial, cbSerial) != 0) {
        syslog(LOG_ERR, "%s(%d) AtaSmartFirmAndSerialRead fail", __FILE__, __LINE__);
        return -1;
    }
    return 0;
}

int FirmAndSerialRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial, int noMask) {
    if (!szDevice || !szFirm || !szSerial || cbFirm < 9 || cbSerial < 21) {
        syslog(LOG_ERR, "%s(%d) bad parameter", __FILE__, __LINE__);
        return -1;
    }
    if (BRENDiskScsiProtocolGet(szDevice) == BREN_DISK_PROTOCOL_NVME) {
        if (BRENNVMeFirmAndSerialRead(szDevice, szFirm, cbFirm, szSerial, cbSerial) != 0) {
            syslog(LOG_ERR, "%s(%d) BRENNVMeFirmAndSerialRead", __FILE__, __LINE__);
            return -1;
        }
    } else if (DeviceRead(szDevice, szFirm, cbFirm, szSerial, cbSerial) != 0) {
        return -1;
    }
    bren::smartctl::SerialFixup(szSerial, cbSerial);
    if (noMask == 0 && std::strlen(szSerial) >= 4 && szSerial[3] == '0' && BRENDiskIsMaskSerial(szDevice) == 1 &&
        BRENDiskIsSSD(szDevice) == 0 && BRENDiskIsBren(szDevice) == 1)
        szSerial[3] = '1';
    return 0;
}

}  // namespace

int DoSmartFirmAndSerialRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial,
                             int noMask) {
    BLIBCPrivilegeState priv;
    ENTERCriticalSection(&priv);
    const int ret = FirmAndSerialRead(szDevice, szFirm, cbFirm, szSerial, cbSerial, noMask);
    LEAVECriticalSection(&priv);
    return ret;
}
