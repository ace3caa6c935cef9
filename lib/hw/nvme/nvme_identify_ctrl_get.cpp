#include "core/log.h"
#include "hw/nvme.h"

int BRENNVMeIdentifyCtrlGet(const char *szDevice, unsigned char *pBuf) {
    if (BRENNVMeCmdRawBinaryGet(szDevice, "--id-ctrl", pBuf, BREN_NVME_ID_CTRL_SIZE) != 0) {
        BLOG_ERR("Get raw data from %s failed", szDevice ? szDevice : "(null)");
        return -1;
    }
    return 0;
}
