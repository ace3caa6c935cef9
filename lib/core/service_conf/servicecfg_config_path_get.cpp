#include <cstdio>

#include "core/error.h"
#include "core/log.h"
#include "core/service.h"

int BRENServiceCfgConfigPathGet(int level, const char *szServ, char *szPath, int cbPath) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szServ, -1);
    BLIBC_CHECK_ARG_LOG(((void *)0) != szPath, -1);
    BLIBC_CHECK_ARG_LOG(0 < cbPath, -1);

    const char *szFormat;
    switch (level) {
    case SERVICE_CFG_LEVEL_DEFAULT: szFormat = "/usr/bren/etc/brenservice.d/%s.cfg"; break;
    case SERVICE_CFG_LEVEL_OVERRIDE: szFormat = "/usr/bren/etc/brenservice.override/%s.cfg"; break;
    case SERVICE_CFG_LEVEL_RUNTIME: szFormat = "/run/brenservice/service/%s.cfg"; break;
    default: BLIBC_SET_ERR(BLIBC_ERR_BAD_PARAM); return -1;
    }
    // A cut path would name another file.
    int len = std::snprintf(szPath, static_cast<size_t>(cbPath), szFormat, szServ);
    if (len < 0 || len >= cbPath) {
        BLIBC_SET_ERR(BLIBC_ERR_BUFFER_SMALL);
        return -1;
    }
    return 0;
}
