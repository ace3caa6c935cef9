#include <cstdio>

#include "conf/conf_internal.h"
#include "core/error.h"
#include "core/log.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"
#include "ha/util.h"

int HAConfGetHostname(char *szOut, int cbOut, int local) {
    bren::ha::RaisedPriority raised;
    if (!szOut || cbOut < static_cast<int>(HA_HOSTNAME_MAX)) {
        bren::ha::conf::LogInvalid(__LINE__);
        return -1;
    }
    if (HAIsRunning() == 1) {
        const int r = HAConfGetValue(local ? HA_CONF_LOCAL_HOST : HA_CONF_REMOTE_HOST, 0, szOut, cbOut);
        if (r < 0) HA_LOG(ERROR, "conf", "Failed to get host from conf.");
        return r;
    }
    // Without the pair there is only this machine, whichever side is asked.
    char name[HA_HOSTNAME_MAX] = {};
    if (HANetLnxGetHostname(name) < 0) {
        HA_LOG(ERROR, "conf", "Failed to get hostname." BLIBC_ERR_FMT, BLIBC_ERR_ARGS);
        return -1;
    }
    std::snprintf(szOut, static_cast<size_t>(cbOut), "%s", name);
    return 0;
}
