#include "ccc/ccc_internal.h"
#include "ha/ccc.h"

using bren::ccc::Head;

namespace {

// The system's own preparer first, then the package's, then the tool's
// option.
int RunPreparer() {
    if (bren::ccc::ToolExists(CCC_PREPARER_SYSTEM)) return bren::ccc::RunTool(CCC_PREPARER_SYSTEM, nullptr);
    if (bren::ccc::ToolExists(CCC_PREPARER_PKG)) return bren::ccc::RunTool(CCC_PREPARER_PKG, nullptr);
    if (bren::ccc::ToolExists(CCC_TOOL)) return bren::ccc::RunTool(CCC_TOOL, "--vks-upgrade-prepare");
    BLOG_ERR("Failed to find upgrade prepare binary");
    return -1;
}

}  // namespace

int CCCUpgradePrepare() {
    BLOG_ERR("CCC host upgrade preparing...");
    int compat = 0;
    switch (bren::ccc::CommonHead(&compat)) {
    case Head::Already:
        BLOG_ERR("Cluster is already under incompatible upgrading...");
        return 1;
    case Head::Compatible:
        BLOG_ERR("New version VKS is compatible with current cluster");
        CCCShutdownGuests();
        return 0;
    case Head::Failure:
        BLOG_ERR("Failed to check compatible version");
        return -1;
    case Head::Incompatible:
        break;
    }
    BLOG_ERR("New version VKS is INCOMPATIBLE");
    if (bren::ccc::ToolExists(CCC_TOOL)) {
        const int size = bren::ccc::RunTool(CCC_TOOL, "--cluster-size");
        switch (size) {
        case 1:
            BLOG_ERR("New version VKS is incompatible but is in single host mode");
            CCCShutdownGuests();
            return 0;
        case 255:
            BLOG_ERR("Old package version, skip check cluster size");
            break;
        case 0:
            BLOG_ERR("Failed to check cluster size");
            return -1;
        default:
            BLOG_ERR("Cluster has %d member, need to do upgrade prepare", size);
            break;
        }
    }
    const int result = RunPreparer();
    if (result < 0) {
        BLOG_ERR("CCC upgrade prepare failed");
        return 4;
    }
    if (result == 0) {
        BLOG_ERR("CCC upgrade prepare success");
        return 0;
    }
    BLOG_ERR("CCC upgrade prepare result[%d]", result);
    return result;
}
