#include <cstdio>
#include <string>

#include "core/log.h"
#include "hw/nvme.h"
#include "nvme/nvme_internal.h"

using namespace bren::nvme;

int BRENNVMeFirmAndSerialRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial) {
    if (!szDevice || !szFirm || cbFirm <= 0 || !szSerial || cbSerial <= 0) {
        BLOG_ERR("Incorrect parameter");
        return -1;
    }
    unsigned char page[BREN_NVME_ID_CTRL_SIZE];
    if (BRENNVMeIdentifyCtrlGet(szDevice, page) != 0) {
        BLOG_ERR("Fail to identify NVMe controllor");
        return -1;
    }
    std::snprintf(szFirm, static_cast<size_t>(cbFirm), "%s", PageText(page, kFirmwareOffset, kFirmwareSize).c_str());
    std::snprintf(szSerial, static_cast<size_t>(cbSerial), "%s", PageText(page, kSerialOffset, kSerialSize).c_str());
    return 0;
}
