#include <cstdio>
#include <string>

#include "core/log.h"
#include "hw/nvme.h"
#include "nvme/nvme_internal.h"

using namespace bren::nvme;

int BRENNVMeDiskModelGet(const char *szDevice, char *szBuf, int cbBuf) {
    if (!szDevice || !szBuf || cbBuf <= 0) {
        BLOG_ERR("Incorrect parameter");
        return -1;
    }
    unsigned char page[BREN_NVME_ID_CTRL_SIZE];
    if (BRENNVMeIdentifyCtrlGet(szDevice, page) != 0) {
        BLOG_ERR("Fail to identify NVMe controllor");
        return -1;
    }
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", PageText(page, kModelOffset, kModelSize).c_str());
    return 0;
}
