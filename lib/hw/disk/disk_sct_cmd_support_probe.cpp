#include <cstdio>
#include <cstring>

#include "core/conf.h"
#include "core/error.h"
#include "core/log.h"
#include "core/proc.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"
#include "hw/disk_action.h"

namespace {

bool SctRuledOff(const char *szPath) {
    int32_t mask = 0;
    DISK_ACTION_LIST *pList = nullptr;
    if (BRENDiskConfigDiskActionGet(szPath, &mask, &pList) != 0) {
        BLOG_ERR("Failed to get disk configure action.");
        return false;
    }
    BRENDiskActionListFree(&pList);
    return (mask >> BREN_DISK_ACTION_SCT_OFF) & 1;
}

}  // namespace

namespace bren::disk {

int SctWordBitRead(FILE *fp) {
    char szLine[256];
    bool inIdentify = false;
    while (BLIBCProcFgets(szLine, sizeof szLine, fp)) {
        if (!inIdentify) {
            inIdentify = std::strstr(szLine, "Response for IDENTIFY DEVICE ATA") != nullptr;
            continue;
        }
        unsigned int offset;
        if (std::sscanf(szLine, "%x", &offset) != 1 || offset <= 0xC6) continue;
        // Word 206, the SCT Command Transport word.
        unsigned short word;
        if (std::sscanf(szLine, "%*x%*x%*x%*x%*x%*x%*x%hx%*x", &word) != 1) return 0;
        return word & 1;
    }
    return 0;
}

}  // namespace bren::disk

int BRENDiskSctCmdSupportProbe(const char *szPath) {
    if (!szPath) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    if (BLIBCConfKeyIsYes("support_sct_cmd") != 1 || BRENDiskIsSataDisk(szPath) != 1 || SctRuledOff(szPath)) return 0;
    FILE *fp = BLIBCPopen(BREN_SG_SAT_IDENTIFY, "r", szPath, static_cast<const char *>(nullptr));
    if (!fp) {
        BLIBC_SET_ERR(BLIBC_ERR_OPEN);
        return 0;
    }
    const int bit = bren::disk::SctWordBitRead(fp);
    BLIBCPclose(fp);
    return bit;
}
