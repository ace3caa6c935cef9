#include "core/log.h"
#include "core/proc.h"
#include "hw/system.h"

int BRENSysStatusDump() {
    const int rc = BLIBCExecl(BREN_SYSTEM_DUMP, PROC_FORK_DEFAULT, "DState", nullptr);
    if (rc < 0) {
        BLOG_ERR("BLIBCExecl(%s) failed", BREN_SYSTEM_DUMP);
        return rc;
    }
    // What the tool makes of the request is its own business.
    return 0;
}
