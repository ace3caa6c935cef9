#include "core/file.h"
#include "ha/ha.h"
#include "ha/ha_package.h"
#include "ha/ha_internal.h"
#include "ha/node.h"

int HAIsSafeMode() {
    bren::ha::RaisedPriority raised;
    return HAIsRunning() == 1 && BLIBCFileIsRegular(HA_STATE_SAFEMODE_INFO) == 1 ? 1 : 0;
}
