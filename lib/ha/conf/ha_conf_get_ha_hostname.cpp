#include "conf/conf_internal.h"
#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"

int HAConfGetHAHostname(char *szOut, int cbOut) {
    bren::ha::RaisedPriority raised;
    if (!szOut || cbOut <= 0) {
        bren::ha::conf::LogInvalid(__LINE__);
        return -1;
    }
    if (HAConfGetValue(HA_CONF_HA_HOSTNAME, 0, szOut, cbOut) != 0) {
        HA_LOG(ERROR, "conf", "Failed to get host from conf.");
        return -1;
    }
    return 0;
}
