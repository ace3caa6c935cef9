#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/file.h"
#include "core/log.h"
#include "ebox/ebox_internal.h"

int BRENEBoxInfoGet(const char *szPath, uint32_t *pIndex) {
    if (!szPath || !pIndex) {
        BLOG_ERR("Bad Parameter\n");
        return -1;
    }
    char file[4096];
    if (std::strstr(szPath, bren::ebox::kInfoName))
        std::snprintf(file, sizeof file, "%s", szPath);
    else
        std::snprintf(file, sizeof file, "%s%s", szPath, bren::ebox::kInfoName);
    char pcie[4096];
    char port[4096];
    pcie[0] = port[0] = '\0';
    if (BLIBCFileGetKeyValue(file, "pciepath", pcie, sizeof pcie, 0) <= 0) return -1;
    // Hosts on the first port of their controller may not publish port_no.
    if (BLIBCFileGetKeyValue(file, "port_no", port, sizeof port, 0) < 0) return -1;
    return BRENEBoxIndexGet(pcie, static_cast<int>(std::strtol(port, nullptr, 10)), pIndex);
}
