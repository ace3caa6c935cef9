#include "core/file.h"
#include "ha/ha.h"
#include "ha/ha_package.h"

int HAIsRunning() {
    // The package's own marker wins over the negative one left by an
    // earlier call.
    if (BLIBCFileIsRegular(HA_STATE_RUNNING) == 1) return 1;
    if (BLIBCFileIsRegular(HA_STATE_NOT_RUNNING) == 1) return 0;
    if (BLIBCFileCheckKeyValue("/etc.defaults/breninfo.conf", "support_ha", "yes", 0) == 1 &&
        BLIBCFileCheckKeyValue("/etc/breninfo.conf", "runha", "yes", 0) == 1) {
        return 1;
    }
    // Later calls, in this process and others, answer at once.  A marker
    // that cannot be made only costs them a read.
    (void)BLIBCFileTouch(HA_STATE_NOT_RUNNING);
    return 0;
}
