#include <cstdio>
#include <cstring>

#include "core/log.h"
#include "hw/nvme.h"

int BRENNVMeDevNameGet(const char *szPath, char *szBuf, int cbBuf) {
    if (!szPath || !szBuf || cbBuf <= 0 || static_cast<size_t>(cbBuf) < std::strlen(szPath) + 1) {
        BLOG_ERR("Incorrect parameter");
        return -1;
    }
    const char *szName = std::strncmp(szPath, "/dev/", 5) == 0 ? szPath + 5 : szPath;
    if (!std::strchr(szName, 'p')) {
        std::snprintf(szBuf, static_cast<size_t>(cbBuf), "%s", szName);
        return 0;
    }
    // The buffer holds the whole path, so the text before the "p" fits.
    if (std::sscanf(szName, "%[^p]p*", szBuf) != 1) {
        BLOG_ERR("Failed to parse device name from %s", szPath);
        return -1;
    }
    return 0;
}
