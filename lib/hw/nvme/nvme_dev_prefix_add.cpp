#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "hw/nvme.h"

int BRENNVMeDevPrefixAdd(const char *szDevice, char *szBuf, int cbBuf) {
    if (!szDevice || !szBuf || cbBuf <= 0) {
        BLOG_ERR("Incorrect parameter");
        return -1;
    }
    const bool hasPrefix = std::strncmp(szDevice, "/dev", 4) == 0;
    const int n = std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s%s", hasPrefix ? "" : "/dev/", szDevice);
    // A cut path would name another device to the tool.
    if (n < 0 || n >= cbBuf) {
        BLOG_ERR("Incorrect parameter");
        return -1;
    }
    return 0;
}
