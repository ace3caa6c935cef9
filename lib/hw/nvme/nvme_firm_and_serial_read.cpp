#include "hw/nvme.h"
#include "nvme/nvme_internal.h"

using namespace bren::nvme;

int BRENNVMeFirmAndSerialRead(const char *szDevice, char *szFirm, int cbFirm, char *szSerial, int cbSerial) {
    unsigned char page[BREN_NVME_ID_CTRL_SIZE];
    if (!IdentifyPageRead(szDevice, szFirm && cbFirm > 0 && szSerial && cbSerial > 0, page)) return -1;
    FirmAndSerialParse(page, szFirm, cbFirm, szSerial, cbSerial);
    return 0;
}
