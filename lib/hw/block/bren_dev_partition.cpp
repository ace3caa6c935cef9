#include <cstdio>
#include <cstring>
#include <string>

#include "core/error.h"
#include "core/log.h"
#include "hw/block.h"

int BRENDevPartition(const char *szPath, char *szDevName, int cbDevName, int *pPart) {
    if (!szPath || !szDevName || cbDevName < 2 || !pPart) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    // The name part is cut at cbDevName - 1 characters; a longer name would
    // come back truncated and look like a whole disk name, so refuse it.
    const size_t cchName = std::strcspn(szPath, "p");
    if (cchName >= static_cast<size_t>(cbDevName)) {
        BLOG_ERR("Failed to scanf partition number from %s", szPath);
        BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
        return -1;
    }
    char szFormat[32];
    std::snprintf(szFormat, sizeof szFormat, "%%%d[^p]p%%d", cbDevName - 1);
    // szPath may be szDevName itself: scan from a copy.
    const std::string source(szPath);
    *pPart = 0;
    if (std::sscanf(source.c_str(), szFormat, szDevName, pPart) < 1) {
        BLOG_ERR("Failed to scanf partition number from %s", source.c_str());
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    return 0;
}
