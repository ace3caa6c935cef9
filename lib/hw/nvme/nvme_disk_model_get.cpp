#include <cstdio>
#include <string>

#include "hw/nvme.h"
#include "nvme/nvme_internal.h"

using namespace bren::nvme;

int BRENNVMeDiskModelGet(const char *szDevice, char *szBuf, int cbBuf) {
    unsigned char page[BREN_NVME_ID_CTRL_SIZE];
    if (!IdentifyPageRead(szDevice, szBuf && cbBuf > 0, page)) return -1;
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", PageText(page, kModelOffset, kModelSize).c_str());
    return 0;
}
