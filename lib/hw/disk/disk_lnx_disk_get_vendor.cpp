#include <regex.h>
#include <syslog.h>

#include <cstdio>
#include <cstring>

#include "core/error.h"
#include "core/log.h"
#include "core/util.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"
#include "hw/nvme.h"

namespace {

struct VendorRow {
    const char *szPattern;
    const char *szVendor;
};

// Searched in this order; the last two rows match anywhere in the model.
constexpr VendorRow kVendors[] = {
    {"^ST.+", "Seagate"},          {"^D...-.+", "IBM"},          {"^IBM.+", "IBM"},
    {"^HITACHI.+", "Hitachi"},     {"^IC.+", "Hitachi"},         {"^HTS.+", "Hitachi"},
    {"^FUJITSU.+", "Fujitsu"},     {"^MP.+", "Fujitsu"},         {"^TOSHIBA.+", "Toshiba"},
    {"^MK.+", "Toshiba"},          {"^MAXTOR.+", "Maxtor"},      {"^Pioneer.+", "Pioneer"},
    {"^PHILIPS.+", "Philips"},     {"^QUANTUM.+", "Quantum"},    {"FIREBALL.+", "Quantum"},
    {"^WDC.+", "Western Digital"}, {"WD.+", "Western Digital"},
};

const char *VendorOfModel(const char *szModel) {
    for (const VendorRow &row : kVendors) {
        regex_t re;
        if (regcomp(&re, row.szPattern, REG_EXTENDED | REG_ICASE | REG_NOSUB) != 0) {
            BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
            continue;
        }
        const bool match = regexec(&re, szModel, 0, nullptr, 0) == 0;
        regfree(&re);
        if (match) return row.szVendor;
    }
    return nullptr;
}

// The sysfs vendor line; an ATA line is replaced by the maker its model
// names.
int VendorRead(const char *szDisk, char *szBuf, int cbBuf) {
    if (BRENNVMeCheckSupportNVMeSSD(szDisk)) {
        if (BRENNVMeDiskVendorGet(szDisk, szBuf, cbBuf) != 0) std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", "Unknown");
        return 0;
    }
    char szFile[256];
    std::snprintf(szFile, sizeof szFile, "/sys/block/%s/device/vendor", bren::disk::NameAfterSlash(szDisk));
    bren::UniqueFile fp(std::fopen(szFile, "r"));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_NOT_EXIST);
        return -1;
    }
    std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
    if (!std::fgets(szBuf, cbBuf, fp.get())) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        return -1;
    }
    szBuf[std::strcspn(szBuf, "\n")] = '\0';
    if (std::strncmp(szBuf, "ATA", 3) != 0) return 0;
    char szModel[128];
    if (BRENDiskGetModel(szDisk, szModel, sizeof szModel) != 0) return 0;
    if (const char *szVendor = VendorOfModel(szModel)) std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", szVendor);
    return 0;
}

}  // namespace

int BRENDiskVendorGet(const char *szDisk, char *szBuf, int cbBuf) {
    if (!szDisk || !szBuf || cbBuf <= 0) {
        BLOG_ERR("Invalid input parameters");
        return -1;
    }
    if (BRENDiskCacheStringGet(szDisk, "vendor", szBuf, cbBuf) == 0) return 0;
    if (VendorRead(szDisk, szBuf, cbBuf) != 0) {
        BLOG(LOG_DEBUG, "Fail to get disk vendor, err=[0x%d]", BLIBCErrGet());
        return -1;
    }
    return 0;
}
