#include <cstdio>

#include "core/error.h"
#include "core/proc.h"
#include "disk/disk_internal.h"
#include "hw/disk.h"

namespace bren::disk {

int SctTemperatureRead(FILE *fp) {
    char szLine[256];
    while (BLIBCProcFgets(szLine, sizeof szLine, fp)) {
        unsigned int offset;
        if (std::sscanf(szLine, "%x", &offset) != 1 || offset <= 184) continue;
        // The ninth byte of this line is offset 200 of the SCT status.  It is
        // judged whole and unsigned: a field too wide for a byte, or one
        // with a sign, is out of range, never a temperature below zero or
        // the low bits of a larger number.
        unsigned long value;
        if (std::sscanf(szLine, "%*x%*x%*x%*x%*x%*x%*x%*x%*x%lx", &value) != 1 || value > 100) return -1;
        return static_cast<int>(value);
    }
    return -1;
}

}  // namespace bren::disk

int BRENDiskSctTemperatureGet(const char *szPath) {
    if (!szPath) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    if (BRENDiskSctCmdSupport(szPath) != 1) return -1;
    // ATA PASS-THROUGH (16), READ LOG EXT of one sector of log 0xE0 (SCT status).
    FILE *fp = BLIBCPopen(BREN_SG_RAW, "r", "-r", "512", szPath, "85", "08", "0e", "00", "00", "00", "01", "00",
                          "e0", "00", "00", "00", "00", "00", "2f", "00", static_cast<const char *>(nullptr));
    if (!fp) return -1;
    const int temperature = bren::disk::SctTemperatureRead(fp);
    if (BLIBCPclose(fp) == -1) return -1;
    return temperature;
}
