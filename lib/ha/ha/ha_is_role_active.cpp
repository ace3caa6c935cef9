#include "core/file.h"
#include "ha/ha.h"
#include "ha/ha_package.h"

int HAIsRoleActive() {
    if (HAIsRunning() != 1) return 0;
    return BLIBCFileIsRegular(HA_STATE_ROLE_ACTIVE) == 1 ? 1 : 0;
}
