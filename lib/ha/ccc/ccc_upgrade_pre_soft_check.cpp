#include "ccc/ccc_internal.h"
#include "ha/ccc.h"

using bren::ccc::Head;

int CCCUpgradePreSoftCheck() {
    CCC_LOG("%s:%d CCC host upgrade pre-softchecking...");
    int compat = 0;
    switch (bren::ccc::CommonHead(&compat)) {
    case Head::Already:
        CCC_LOG("%s:%d Cluster is already under incompatible upgrading during pre-softcheck");
        return 0;
    case Head::Compatible:
        return 0;
    case Head::Failure:
        CCC_LOG("%s:%d Failed to check compatible version [%d]", compat);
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
        CCC_LOG("%s:%d Old package version, skip softcheck cluster size");
        return -1;
    case 0:
        CCC_LOG("%s:%d Failed to softcheck cluster size");
        return 1;
    default:
        CCC_LOG("%s:%d Cluster has %d member, need to softcheck", size);
        return 1;
    }
}
