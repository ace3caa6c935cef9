#include "core/error.h"
#include "core/log.h"
#include "core/service.h"

int BRENServiceIsEnabled(const char *szService) {
    BLIBC_CHECK_ARG_LOG(((void *)0) != szService, 0);
    int runKey = 0;
    if (BRENServiceCfgServiceRunKeyGet(szService, &runKey) != 0) return 0;
    return runKey == SERVICE_RUNKEY_ENABLED || runKey == SERVICE_RUNKEY_PAUSED ? 1 : 0;
}
