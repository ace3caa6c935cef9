#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"

int HAConfSetHAHostname(const char *szName) {
    bren::ha::RaisedPriority raised;
    if (!szName) {
        bren::ha::conf::LogInvalid(__LINE__);
        return -1;
    }
    if (HAConfSetValue(HA_CONF_HA_HOSTNAME, 0, szName) != 0) {
        HA_LOG(ERROR, "conf", "Failed to set host to conf");
        return -1;
    }
    return 0;
}
