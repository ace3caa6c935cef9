#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/status.h"

int HAIsClusterIP(const char *szIp) {
    if (!szIp || HAIsRunning() != 1) return 0;
    if (HAFileHasLine(HA_STATE_IP_LOCAL, szIp) == 1) return 1;
    return HAFileHasLine(HA_STATE_IP_REMOTE, szIp) == 1 ? 1 : 0;
}
