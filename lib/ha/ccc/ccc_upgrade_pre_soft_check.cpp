#include "ccc/ccc_internal.h"
#include "ha/ccc.h"

using bren::ccc::Head;

int CCCUpgradePreSoftCheck() {
    BLOG_ERR("CCC host upgrade pre-softchecking...");
    int compat = 0;
    switch (bren::ccc::CommonHead(&compat)) {
    case Head::Already:
        BLOG_ERR("Cluster is already under incompatible upgrading during pre-softcheck");
        return 0;
    case Head::Compatible:
        return 0;
    case Head::Failure:
        BLOG_ERR("Failed to check compatible version [%d]", compat);
        return -1;
    case Head::Incompatible:
        break;
    }
    if (!bren::ccc::ToolExists(CCC_TOOL)) return -1;
    const int size = bren::ccc::RunTool(CCC_TOOL, "--cluster-size");
    switch (size) {
    case 1:
        return 0;
    case 255:
        BLOG_ERR("Old package version, skip softcheck cluster size");
        return -1;
    case 0:
        BLOG_ERR("Failed to softcheck cluster size");
        return 1;
    default:
        BLOG_ERR("Cluster has %d member, need to softcheck", size);
        return 1;
    }
}
