#include <cstring>

#include "ha/conf.h"
#include "ha/ha.h"
#include "ha/ha_internal.h"
#include "ha/util.h"

int HAConfGetHostDirection() {
    bren::ha::RaisedPriority raised;
    char host0[HA_HOSTNAME_MAX] = {};
    if (HAConfGetValue(HA_CONF_HOST0, 0, host0, sizeof host0) != 0) {
        HA_LOG(ERROR, "conf", "Failed to get conf %s", "host0");
        return -1;
    }
    char self[HA_HOSTNAME_MAX] = {};
    if (HAGetOriginalHostname(self) != 1) {
        HA_LOG(ERROR, "conf", "Failed to get host name");
        return -1;
    }
    return std::strcmp(host0, self) == 0 ? 0 : 1;
}
