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
    FirmAndSerialParse(page, szFirm, cbFirm, szSerial, cbSerial);
    return 0;
}
