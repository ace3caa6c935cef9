#include "core/proc.h"
#include "ha/ha_package.h"
#include "ha/status.h"

int HAIsCorosyncAlive() { return BLIBCProcAliveByPidFile(HA_STATE_COROSYNC_PID) == 1 ? 1 : 0; }
