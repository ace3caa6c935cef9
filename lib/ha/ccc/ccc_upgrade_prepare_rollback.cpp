#include "ccc/ccc_internal.h"
#include "ha/ccc.h"

int CCCUpgradePrepareRollback() {
    if (!bren::ccc::ToolExists(CCC_TOOL)) {
        BLOG_ERR("Failed to exec %s, file not exist", CCC_TOOL);
        return -1;
    }
    // Only the start matters: the package undoes what it can.
    if (bren::ccc::RunTool(CCC_TOOL, "--vks-upgrade-prepare-rollback") < 0) {
        BLOG_ERR("CCC upgrade prepare rollback failed");
        return -1;
    }
    BLOG_ERR("CCC upgrade prepare rollback result[%d]", 0);
    return 0;
}
