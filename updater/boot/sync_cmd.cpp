#include "boot/boot.h"
#include "core/log.h"
#include "core/proc.h"
#include "hw/system.h"

namespace {

int Dump() {
    int ret = BRENSysStatusDump();
    if (ret < 0) BLOG_ERR("BRENSysStatusDump() failed");
    return ret;
}

}  // namespace

int BRENSyncCmd(int fDump) {
    if (fDump) {
        if (int ret = Dump(); ret < 0) return ret;
    }
    int ret = BLIBCExecl("/bin/sync", PROC_FORK_DEFAULT, static_cast<const char *>(nullptr));
    if (ret != 0) {
        BLOG_ERR("BLIBCExecl(%s)i failed", "/bin/sync");
        return ret < 0 ? ret : -ret;
    }
    if (fDump) {
        if (int ret2 = Dump(); ret2 < 0) return ret2;
    }
    return 0;
}
