#include "ccc/ccc_internal.h"
#include "ha/ccc.h"

using bren::ccc::Head;

int CCCUpgradePreHardCheck() {
    CCC_LOG("%s:%d CCC host upgrade pre-hardchecking...");
    int compat = 0;
    switch (bren::ccc::CommonHead(&compat)) {
    case Head::Already:
        CCC_LOG("%s:%d Cluster is already under incompatible upgrading during pre-hardcheck");
        return 0;
    case Head::Compatible:
        return 0;
    case Head::Failure:
        CCC_LOG("%s:%d Failed to check compatible version [%d]", compat);
        return -1;
    case Head::Incompatible:
        break;
    }
    CCC_LOG("%s:%d New version VKS is INCOMPATIBLE");
    if (bren::ccc::ToolExists(CCC_TOOL)) {
        const int size = bren::ccc::RunTool(CCC_TOOL, "--cluster-size");
        switch (size) {
        case 1:
            return 0;
        case 255:
            CCC_LOG("%s:%d Old package version, skip check cluster size");
            return 0;
        case 0:
            CCC_LOG("%s:%d Failed to check cluster size");
            return -1;
        default:
            CCC_LOG("%s:%d Cluster has %d member, need to check all vm stop", size);
            break;
        }
    }
    if (!bren::ccc::ToolExists(CCC_TOOL)) return -1;
    const int stopped = bren::ccc::RunTool(CCC_TOOL, "--is-all-vm-stop-in-cluster");
    switch (stopped) {
    case 0:
        return 0;
    case 1:
        CCC_LOG("%s:%d Cluster is not health during precheck");
        return 1;
    case 2:
        CCC_LOG("%s:%d Some vm are still running during precheck");
        return 2;
    case 255:
        CCC_LOG("%s:%d Old package version, skip check all vm stop");
        return 0;
    default:
        CCC_LOG("%s:%d Unknown error %d during precheck vm stop", stopped);
        return -1;
    }
}
