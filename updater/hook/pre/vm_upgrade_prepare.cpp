#include "core/log.h"
#include "ha/ccc.h"
#include "ha/ha.h"
#include "hook/hook.h"

int VmUpgradePrepare() {
    if (CCCIsRunning() == 0) return 0;
    // The active node prepares the cluster for the pair.
    if (HAIsRunning() != 0 && HAIsRoleActive() == 0) {
        BLOG_ERR("Passvie node for BHA, skip virtualization analyze");
        return 0;
    }
    // The same codes as the full upgrade gives for this cluster.
    switch (CCCUpgradePrepare()) {
    case 0:
    case 1: return 0;
    case 2: return 56;
    case 3: return 58;
    default: return 57;
    }
}
