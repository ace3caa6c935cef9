#include "core/file.h"
#include "hw/ebox.h"

int BRENEBoxHostInfoKeyGet(const char *szKey, const char *szFile, char *szBuf, int cbBuf) {
    if (!szKey || !szFile || !szBuf || cbBuf <= 0) return 0;
    return BLIBCFileGetKeyValue(szFile, szKey, szBuf, cbBuf, 0) > 0 ? 1 : 0;
}
