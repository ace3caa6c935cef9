#include "nvme/nvme_internal.h"

#include <syslog.h>

#include <cstdio>

namespace bren::nvme {

std::string PageText(const unsigned char *pPage, size_t offset, size_t size) {
    return std::string(reinterpret_cast<const char *>(pPage + offset), size).c_str();
}

void FirmAndSerialParse(const unsigned char *pPage, char *szFirm, int cbFirm, char *szSerial, int cbSerial) {
    std::snprintf(szFirm, static_cast<size_t>(cbFirm), "%s", PageText(pPage, kFirmwareOffset, kFirmwareSize).c_str());
    std::snprintf(szSerial, static_cast<size_t>(cbSerial), "%s", PageText(pPage, kSerialOffset, kSerialSize).c_str());
}

uint16_t PageU16(const unsigned char *pPage, size_t offset) {
    return static_cast<uint16_t>(pPage[offset] | (pPage[offset + 1] << 8));
}

bool IdentifyPageRead(const char *szDevice, bool argsOk, unsigned char *pPage, const char *szFile, int line) {
    if (!szDevice || !argsOk) {
        syslog(LOG_ERR, "%s:%d Incorrect parameter", szFile, line);
        return false;
    }
    if (BRENNVMeIdentifyCtrlGet(szDevice, pPage) != 0) {
        syslog(LOG_ERR, "%s:%d Fail to identify NVMe controllor", szFile, line);
        return false;
    }
    return true;
}

int SmartLogCelsius(const unsigned char *pLog) {
    return static_cast<int>(PageU16(pLog, 1)) - 273;
}

}  // namespace bren::nvme
