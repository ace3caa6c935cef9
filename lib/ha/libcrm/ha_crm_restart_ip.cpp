#include <unistd.h>

#include "core/file.h"
#include "ha/ha.h"
#include "ha/libcrm.h"

namespace {

int RestartManagedOff() {
    HACrmUnmanageIP();
    // Once unmanaged, the address stays so after a failure: the manager must
    // not move it while it is half configured.
    if (!HACrmRunIPAgent(1)) {
        HA_LOG(ERROR, "libcrm", "Failed to stop ip");
        return -1;
    }
    if (!HACrmRunIPAgent(0)) {
        HA_LOG(ERROR, "libcrm", "Failed to start ip");
        return -1;
    }
    HACrmManageIP();
    return 0;
}

}  // namespace

int HACrmRestartIP() {
    // The package leaves the HA host name alone while the flag exists.
    int r;
    if (BLIBCFileTouch(HA_SKIP_HOSTNAME_FLAG) != 0) {
        HA_LOG(ERROR, "libcrm", "Failed to stop ip");
        r = -1;
    } else {
        r = RestartManagedOff();
    }
    if (::unlink(HA_SKIP_HOSTNAME_FLAG) != 0) {
        HA_LOG(WARN, "libcrm", "Failed to remove flag [%s]", HA_SKIP_HOSTNAME_FLAG);
    }
    return r;
}
