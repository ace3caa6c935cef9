#include "ccc/ccc_internal.h"
#include "ha/ccc.h"

using bren::ccc::Head;

int CCCUpgradePreHardCheck() {
    BLOG_ERR("CCC host upgrade pre-hardchecking...");
    int compat = 0;
    switch (bren::ccc::CommonHead(&compat)) {
    case Head::Already:
        BLOG_ERR("Cluster is already under incompatible upgrading during pre-hardcheck");
        return 0;
    case Head::Compatible:
        return 0;
    case Head::Failure:
        BLOG_ERR("Failed to check compatible version [%d]", compat);
        return -1;
    case Head::Incompatible:
        break;
    }
    BLOG_ERR("New version VKS is INCOMPATIBLE");
    if (bren::ccc::ToolExists(CCC_TOOL)) {
        const int size = bren::ccc::RunTool(CCC_TOOL, "--cluster-size");
        switch (size) {
        case 1:
            return 0;
        case 255:
            BLOG_ERR("Old package version, skip check cluster size");
            return 0;
        case 0:
            BLOG_ERR("Failed to check cluster size");
            return -1;
        default:
            BLOG_ERR("Cluster has %d member, need to check all vm stop", size);
            break;
        }
    }
    if (!bren::ccc::ToolExists(CCC_TOOL)) return -1;
    const int stopped = bren::ccc::RunTool(CCC_TOOL, "--is-all-vm-stop-in-cluster");
    switch (stopped) {
    case 0:
        return 0;
    case 1:
        BLOG_ERR("Cluster is not health during precheck");
        return 1;
    case 2:
        BLOG_ERR("Some vm are still running during precheck");
        return 2;
    case 255:
        BLOG_ERR("Old package version, skip check all vm stop");
        return 0;
    default:
        BLOG_ERR("Unknown error %d during precheck vm stop", stopped);
        return -1;
    }
}
