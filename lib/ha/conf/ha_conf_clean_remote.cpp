#include "ha/conf.h"
#include "ha/ha.h"

int HAConfCleanRemote() {
    if (HAConfSetValue(HA_CONF_IS_HYBRID, 0, "false") != 0) {
        HA_LOG(ERROR, "conf", "failed to clean is_hybrid.");
        return -1;
    }
    if (HAConfSetValue(HA_CONF_REMOTE_HOST, 0, "") != 0) {
        HA_LOG(ERROR, "conf", "failed to clean remote host.");
        return -1;
    }
    if (HAConfSetValue(HA_CONF_REMOTE_IP, 0, "") != 0) {
        HA_LOG(ERROR, "conf", "failed to clean remote ip.");
        return -1;
    }
    for (int index = 0; index < HA_CONF_IF_COUNT; ++index) {
        if (HAConfSetValue(HA_CONF_REMOTE_MAC, index, "") != 0) {
            HA_LOG(ERROR, "conf", "failed to clean remote mac.");
            return -1;
        }
    }
    return 0;
}
