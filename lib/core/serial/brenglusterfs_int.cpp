#include <cstring>

#include "core/file.h"
#include "core/log.h"
#include "core/serial.h"
#include "serial/serial_internal.h"

int BRENGlusterConfGet(const char *szKey, char *szBuf, int cbBuf) {
    if (!szKey) {
        BLOG_ERR("Bad Parameter");
        return -1;
    }
    // No management package: no role.
    if (BLIBCFileIsRegular(kGlusterConf) != 1) return 0;
    if (szBuf && cbBuf > 0) std::memset(szBuf, 0, static_cast<size_t>(cbBuf));
    return BLIBCFileGetKeyValue(kGlusterConf, szKey, szBuf, cbBuf, 0);
}
