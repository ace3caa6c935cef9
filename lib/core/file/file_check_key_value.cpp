#include <strings.h>

#include "core/error.h"
#include "core/file.h"
#include "core/log.h"

int BLIBCFileCheckKeyValue(const char *szFile, const char *szKey, const char *szValue, int resultIfAbsent) {
    if (!szFile || !szKey || !szValue) {
        BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM);
        return 0;
    }
    char szBuf[512];
    const int r = BLIBCFileGetKeyValue(szFile, szKey, szBuf, sizeof szBuf, 0);
    if (r < 0) {
        BLOG(LOG_DEBUG, "BLIBCFileGetKeyValue(%s) failed " BLIBC_ERR_FMT, szKey, BLIBC_ERR_ARGS);
        return 0;
    }
    if (r == 0) return resultIfAbsent;
    return strcasecmp(szBuf, szValue) == 0 ? 1 : 0;
}
