#include "core/proc.h"
#include "ha/ha_package.h"
#include "ha/status.h"

int HAIsPacemakerAlive() { return BLIBCProcAliveByPidFile(HA_STATE_PACEMAKER_PID) == 1 ? 1 : 0; }
