#include <cstdio>

#include "core/error.h"
#include "hw/disk.h"

int BRENDiskStatusDebugAdvCodeGet(const char *szPath, char *szBuf, int32_t cbBuf) {
    if (!szPath || !szBuf || cbBuf <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szValue[128];
    const int rc = BRENDiskStatusDebugGet(szPath, "adv_code", szValue, sizeof szValue);
    if (rc != 1) return rc;
    std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", szValue);
    return 1;
}
