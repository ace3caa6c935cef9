#include <cstdio>

#include "core/log.h"
#include "core/privilege.h"
#include "core/proc.h"
#include "hw/nvme.h"

int BRENNVMeCmdRawBinaryGet(const char *szDevice, const char *szCommand, void *pBuf, int cbBuf) {
    if (!szDevice || !szCommand || !pBuf || cbBuf <= 0) {
        BLOG_ERR("Incorrect parameter");
        return -1;
    }
    char szPath[4096];
    if (BRENNVMeDevPrefixAdd(szDevice, szPath, sizeof szPath) != 0) {
        BLOG_ERR("Failed to concatenate \"/dev/\"");
        return -1;
    }
    char szArg0[] = "nvme";
    char szRaw[] = "--raw-binary";
    char *const argv[] = {szArg0, const_cast<char *>(szCommand), szRaw, szPath, nullptr};
    BLIBCPrivilegeState state;
    ENTERCriticalSection(&state);
    FILE *fp = BLIBCProcPopenEx(BREN_NVME_TOOL, "r", argv);
    LEAVECriticalSection(&state);
    if (!fp) {
        BLOG_ERR("Fail to exec: %s %s %s %s", argv[0], argv[1], argv[2], argv[3]);
        return -1;
    }
    const size_t nRead = std::fread(pBuf, static_cast<size_t>(cbBuf), 1, fp);
    BLIBCPclose(fp);
    if (nRead != 1) {
        BLOG_ERR("fread failed");
        return -1;
    }
    return 0;
}
