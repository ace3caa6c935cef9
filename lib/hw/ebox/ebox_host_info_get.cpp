#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "hw/ebox.h"

int BRENEBoxHostInfoGet(const char *szName, BRENEBoxHostInfo *pInfo) {
    if (!szName || !pInfo) return 0;
    const char *host = std::strstr(szName, "host");
    if (!host) return 0;
    pInfo->hostIndex = static_cast<uint32_t>(std::strtoul(host + 4, nullptr, 10));
    std::snprintf(pInfo->szPath, sizeof pInfo->szPath, "/sys/class/scsi_host/%s/", szName);
    if (!BRENEBoxHandleGet(pInfo->szPath, &pInfo->handle, pInfo->hostIndex)) return 0;
    return BRENEBoxHostInfoFill(pInfo);
}
