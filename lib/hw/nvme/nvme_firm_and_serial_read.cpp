#include <cstdio>
#include <string>

#include "hw/nvme.h"
#include "nvme/nvme_internal.h"

using namespace bren::nvme;

int BRENNVMeFirmAndSerialRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial) {
    unsigned char page[BREN_NVME_ID_CTRL_SIZE];
    if (!IdentifyPageRead(szDevice, szFirm && cbFirm > 0 && szSerial && cbSerial > 0, page)) return -1;
    std::snprintf(szFirm, static_cast<size_t>(cbFirm), "%s", PageText(page, kFirmwareOffset, kFirmwareSize).c_str());
    std::snprintf(szSerial, static_cast<size_t>(cbSerial), "%s", PageText(page, kSerialOffset, kSerialSize).c_str());
    return 0;
}
