#include <cstdio>

#include "core/conf.h"
#include "core/error.h"
#include "core/file.h"
#include "core/log.h"
#include "core/str.h"
#include "hw/disk_action.h"

int BRENDiskDbModelReplaceName(const char *szFormat, char *szOut, int cbOut) {
    if (!szFormat || !szOut || cbOut <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return -1;
    }
    char szModel[1024] = {};
    if (BLIBCFileGetKeyValue(kBrenInfoDefaults, "upnpmodelname", szModel, sizeof szModel, 0) <= 0) {
        BLIBC_SET_ERR(BLIBC_ERR_READ);
        BLOG_ERR("Failed to get value of %s in %s", "upnpmodelname", kBrenInfoDefaults);
        return -1;
    }
    char szLower[1024] = {};
    if (!BLIBCStrCaseLower(szModel, 0, szLower, sizeof szLower)) {
        BLOG_ERR("Failed to lower case model name %s", szModel);
        return -1;
    }
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::snprintf(szOut, static_cast<size_t>(cbOut), szFormat, szLower);
#pragma GCC diagnostic pop
    return 0;
}
