#include <cstdio>
#include <cstring>

#include "core/file.h"
#include "core/log.h"
#include "hw/nvme.h"
#include "nvme/nvme_internal.h"

using namespace bren::nvme;

int BRENNVMeDiskVendorGet(const char *szDevice, char *szBuf, int cbBuf) {
    unsigned char page[BREN_NVME_ID_CTRL_SIZE];
    if (!IdentifyPageRead(szDevice, szBuf && cbBuf > 0, page)) return -1;
    const uint16_t vendor = PageU16(page, kVendorIdOffset);
    if (vendor == kMakerCtrlVendorId && PageU16(page, kSubsysVendorIdOffset) == kMakerSubsysVendorId) {
        std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", "Brenmoor");
        return 0;
    }
    char szKey[32];
    std::snprintf(szKey, sizeof szKey, "%#x", vendor);
    if (BLIBCFileGetKeyValue(BREN_PCI_VENDOR_IDS, szKey, szBuf, cbBuf, 0) <= 0) {
        std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
        BLOG_ERR("Fail to get vendor name of %s", szKey);
        return -1;
    }
    return 0;
}
