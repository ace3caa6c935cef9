#include "ha/conf.h"
#include "ha/ha.h"

int HAConfGetHeartbeatIf(char *szOut, int cbOut) {
    if (HAConfGetValue(HA_CONF_DRBD_IF, 0, szOut, cbOut) != 0) {
        HA_LOG(ERROR, "conf", "Failed to get heartbeat interface.");
        return -1;
    }
    return 0;
}
