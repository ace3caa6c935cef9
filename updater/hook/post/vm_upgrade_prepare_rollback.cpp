#include "core/log.h"
#include "ha/ccc.h"
#include "hook/hook.h"

int VmUpgradePrepareRollback() {
    if (CCCIsRunning() == 0) return 0;
    const int ret = CCCUpgradePrepareRollback();
    if (ret != 0) {
        BLOG_ERR("Failed to rollback upgrade prepare, ret: %d", ret);
        return -1;
    }
    return 0;
}
